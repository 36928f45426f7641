#include "base/FileSink.h"
#include "convert/FileConversion.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace pictavo::convert {

namespace fs = std::filesystem;

std::string checkReadable(const std::string& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return "No such file";
    // Told by the file's type alone: opening a named pipe would wait for a writer for ever.
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return "Is a folder, not a drawing";
    case fs::file_type::fifo:
        return "Is a named pipe (FIFO), not a drawing";
    case fs::file_type::character:
        return "Is a character device, not a drawing";
    case fs::file_type::block:
        return "Is a block device, not a drawing";
    case fs::file_type::socket:
        return "Is a socket, not a drawing";
    default:
        return "Is not a regular file, not a drawing";
    }
    if (::access(path.c_str(), R_OK) != 0)
        return std::string("Cannot read the drawing: ") + std::strerror(errno);
    return {};
}

std::string checkFolder(const std::string& folder) {
    if (FileSink::current())
        return {}; // the files go to the sink, which has no folder
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return "Output folder \"" + folder + "\" does not exist";
    return {};
}

} // namespace pictavo::convert
