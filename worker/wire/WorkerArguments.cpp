/*
 * Writes a worker's command line as a flat list of texts and reads it back. Pairs of option and
 * value come first, then the mode, then that mode's arguments, which are told apart by position
 * alone. An export ends with the eight output options, which toWorkerArguments writes and
 * fromWorkerArguments checks. A change to the order or number on one side must therefore be made
 * on the other too.
 */
#include "worker/wire/WorkerArguments.h"

#include <charconv>
#include <cstdlib>

namespace pictavo {

std::vector<std::string> toWorkerArguments(const convert::OutputOptions& options) {
    char dpi[32];
    // to_chars ignores the locale and writes the shortest text that reads back as the same value.
    // It adds no terminating null, so the string below is built from both ends.
    const auto end = std::to_chars(dpi, dpi + sizeof dpi, options.dpi).ptr;
    return {std::to_string(static_cast<int>(options.format)),
            options.pdfLayout == PdfLayout::Pages ? "pages" : "sheet",
            options.svgPages ? "1" : "0",
            options.embedImages ? "1" : "0",
            std::string(dpi, end),
            options.transparentBackground ? "1" : "0",
            std::string(framingName(options.framing)),
            options.previewCheck ? "1" : "0"};
}

// Fields are written as they are checked, so after false options may be partly changed and must
// not be used.
bool fromWorkerArguments(const std::vector<std::string>& arguments, convert::OutputOptions& options) {
    if (arguments.size() != 8)
        return false;
    const auto flag = [](const std::string& text, bool& value) {
        value = text == "1";
        return text == "1" || text == "0";
    };
    // Starting at -1 catches what the end pointer misses: for an empty text from_chars stops at
    // the end, as it does after a number too big for int, and both leave format untouched. "2x"
    // fails because reading stops before the x.
    int format = -1;
    const auto& f = arguments[0];
    if (std::from_chars(f.data(), f.data() + f.size(), format).ptr != f.data() + f.size() || format < 0 ||
        format > static_cast<int>(convert::OutputFormat::Text))
        return false;
    options.format = static_cast<convert::OutputFormat>(format);
    if (arguments[1] != "pages" && arguments[1] != "sheet")
        return false;
    options.pdfLayout = arguments[1] == "pages" ? PdfLayout::Pages : PdfLayout::Sheet;
    const auto framing = framingFromName(arguments[6]);
    if (!framing)
        return false;
    options.framing = *framing;
    // The whole text must be used up: "150x" stops at the x and is refused.
    const auto& d = arguments[4];
    return flag(arguments[2], options.svgPages) && flag(arguments[3], options.embedImages) &&
           std::from_chars(d.data(), d.data() + d.size(), options.dpi).ptr == d.data() + d.size() &&
           flag(arguments[5], options.transparentBackground) && flag(arguments[7], options.previewCheck);
}

std::vector<std::string> commonWorkerArguments(pid_t parent, std::uint64_t memoryBytes,
                                               std::uint64_t outputBytes, bool log,
                                               const std::string& testHook) {
    // These pairs have to stand before the mode, since the reader looks for options only up to the
    // first argument without "--".
    std::vector<std::string> arguments{
        "--parent", std::to_string(parent),      "--memory", std::to_string(memoryBytes),
        "--output", std::to_string(outputBytes), "--log",    log ? "1" : "0"};
    if (!testHook.empty())
        arguments.insert(arguments.end(), {"--test-hook", testHook});
    return arguments;
}

std::vector<std::string> parseWorkerArguments(const std::string& name, bool previews,
                                              const std::string& imageFolder) {
    std::vector<std::string> arguments{"--name", name};
    if (previews)
        arguments.insert(arguments.end(), {"--previews", "1"});
    // The mode follows the last option, with the folder as its single argument; the reader refuses
    // a parse with more or fewer.
    arguments.insert(arguments.end(), {"parse", imageFolder});
    return arguments;
}

std::vector<std::string> exportWorkerArguments(const std::string& name, const std::string& imageFolder,
                                               bool toStream, const std::string& baseName,
                                               const convert::OutputOptions& options) {
    // After the mode come the folder, "-" for a stream or "files", and the base name, then the
    // eight options; the reader picks them by these places.
    std::vector<std::string> arguments{"--name", name, "export", imageFolder, toStream ? "-" : "files",
                                       baseName};
    const auto optionArguments = toWorkerArguments(options);
    arguments.insert(arguments.end(), optionArguments.begin(), optionArguments.end());
    return arguments;
}

bool readWorkerArguments(const std::vector<std::string>& arguments, WorkerArguments& read) {
    std::size_t i = 0;
    // Steps over pairs, so a drawing named "--x" is still read as the value of --name. For --name
    // a.cdr parse /images, i goes from 0 to 2, where the mode stands. An option given twice keeps
    // its last value, and a lone one at the end is left to be taken as the mode, which no branch
    // accepts.
    for (; i + 1 < arguments.size() && arguments[i].starts_with("--"); i += 2) {
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        if (option == "--parent")
            read.parent = static_cast<pid_t>(std::atol(value.c_str()));
        else if (option == "--memory")
            read.memoryBytes = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--output")
            read.outputBytes = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--name")
            read.name = value;
        else if (option == "--log")
            read.log = value == "1";
        else if (option == "--previews")
            read.previews = value == "1";
        else if (option == "--test-hook")
            read.testHook = value;
        else
            return false;
    }
    if (i >= arguments.size())
        return false;
    const std::string& mode = arguments[i];
    const std::vector<std::string> rest(arguments.begin() + static_cast<long>(i) + 1, arguments.end());
    // At most the folder and two words. Each word is accepted only while its flag is still true,
    // so a repeated one is refused; this relies on read arriving with its defaults.
    if (mode == "probe-sandbox" && !rest.empty() && rest.size() <= 3) {
        read.mode = WorkerArguments::Mode::ProbeSandbox;
        read.folder = rest[0];
        for (std::size_t without = 1; without < rest.size(); ++without) {
            if (rest[without] == "without-landlock" && read.withLandlock)
                read.withLandlock = false;
            else if (rest[without] == "without-namespaces" && read.withNamespaces)
                read.withNamespaces = false;
            else
                return false;
        }
        return true;
    }
    if (mode == "parse" && rest.size() == 1) {
        read.mode = WorkerArguments::Mode::Parse;
        read.folder = rest[0];
        return true;
    }
    // The size is tested first because the range from the fourth argument on is valid only with
    // three before it. With the eight options that makes exactly eleven arguments after the mode.
    if (mode == "export" && rest.size() >= 3 &&
        fromWorkerArguments(std::vector<std::string>(rest.begin() + 3, rest.end()), read.options)) {
        read.mode = WorkerArguments::Mode::Export;
        read.folder = rest[0];
        read.toStream = rest[1] == "-";
        read.baseName = rest[2];
        return true;
    }
    return false;
}

} // namespace pictavo
