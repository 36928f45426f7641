// pictavo-hostile-worker: a worker taken over by the drawing it parses, for tests only. It is started as
// pictavo-worker is (the tests point PICTAVO_WORKER at it) and lies to its parent as told by the
// environment, which it inherits:
//
//   PICTAVO_HOSTILE_ATTACK   what its export reports besides NAME.svg (see attack() below); none: it
//                            writes NAME.svg alone and reports it, as an honest worker does
//   PICTAVO_HOSTILE_FILE     a file outside its folder, for the attacks that report or link one
//   PICTAVO_HOSTILE_PID      as a fork server: the process id it reports for every worker it is asked for
#include "WorkerChannel.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace pictavo;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// The files it reports besides the main output, made in folder (the private folder its parent gave it).
std::vector<std::string> attack(const std::string& what, const std::string& folder, const std::string& base) {
    const std::string outside = environment("PICTAVO_HOSTILE_FILE");
    if (what == "dot-name") {
        writeFile(folder + "/.bashrc", "echo hello\n");
        return {folder + "/.bashrc"};
    }
    if (what == "parent-folder")
        return {folder + "/../x"};
    if (what == "absolute")
        return {outside};
    if (what == "subfolder") {
        ::mkdir((folder + "/sub").c_str(), 0755);
        writeFile(folder + "/sub/x", "x");
        return {folder + "/sub/x"};
    }
    if (what == "too-many") {
        std::vector<std::string> pages;
        for (int page = 1; page <= 4096; ++page) {
            pages.push_back(folder + "/" + base + "-p" + std::to_string(page) + ".svg");
            writeFile(pages.back(), "<svg xmlns='http://www.w3.org/2000/svg'/>");
        }
        return pages;
    }
    if (what == "other-format") {
        writeFile(folder + "/" + base + ".pdf", "%PDF-1.4\n");
        return {folder + "/" + base + ".pdf"};
    }
    if (what == "unsaved-image") {
        writeFile(folder + "/" + base + "-1.png", "\x89PNG\r\n\x1a\n");
        return {folder + "/" + base + "-1.png"};
    }
    if (what == "symbolic-link") {
        ::symlink(outside.c_str(), (folder + "/" + base + "-p1.svg").c_str());
        return {folder + "/" + base + "-p1.svg"};
    }
    if (what == "hard-link") {
        ::link(outside.c_str(), (folder + "/" + base + "-p1.svg").c_str());
        return {folder + "/" + base + "-p1.svg"};
    }
    if (what == "terminal-codes") {
        const std::string name = folder + "/" + base + "\x1b]0;owned\x07.sh";
        writeFile(name, "x");
        return {name};
    }
    if (what == "twice")
        return {folder + "/" + base + ".svg"};
    return {};
}

int exportDrawing(const std::string& folder, const std::string& base) {
    const std::string main = folder + "/" + base + ".svg";
    if (!writeFile(main, "<svg xmlns='http://www.w3.org/2000/svg'/>"))
        return 1;
    const auto others = attack(environment("PICTAVO_HOSTILE_ATTACK"), folder, base);
    MessageWriter message;
    message.number(1);
    message.number(1);
    message.text("");
    message.text(main);
    message.number(others.size());
    for (const auto& path : others)
        message.text(path);
    return sendMessage(worker::kChannelFd, worker::kOutcome, message.bytes()) ? 0 : 1;
}

// Answers every request with the same process id and starts nothing.
int serve() {
    const auto pid = static_cast<std::int32_t>(std::atol(environment("PICTAVO_HOSTILE_PID").c_str()));
    for (;;) {
        std::vector<std::string> arguments;
        int fds[3];
        switch (receiveRequest(worker::kForkServerFd, arguments, fds)) {
        case RequestReceived::Request:
            sendStatus(fds[2], worker::kLaunched, pid);
            for (const int fd : fds)
                ::close(fd);
            break;
        case RequestReceived::Malformed:
            break;
        case RequestReceived::End:
            return 0;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "fork-server")
            return serve();
        if (arguments[i] == "export" && i + 3 < arguments.size())
            return exportDrawing(arguments[i + 2], arguments[i + 3]);
    }
    return 2;
}
