// pictavo-hostile-worker: a worker taken over by the drawing it parses, for tests only. It is started as
// pictavo-worker is (the tests point PICTAVO_WORKER at it) and lies to its parent as told by the
// environment, which it inherits:
//
//   PICTAVO_HOSTILE_ATTACK   what its export does besides sending NAME.svg (see attack() and sendCheck()
//                            below); none: it sends NAME.svg alone and reports it, as an honest worker
//                            does. For the viewer's parse, the page pictures it sends around one honest
//                            page (see parseDrawing() below)
//   PICTAVO_HOSTILE_FILE     a file outside its folder, for the attacks that name one
//   PICTAVO_HOSTILE_PID      as a fork server: the process id it reports for every worker it is asked for,
//                            or "silent": it never answers, or "reaped": it serves honestly but reports
//                            each child after it ended, or "lie-second": it serves the first request
//                            honestly, with a child that waits, lies about the second, then lets the
//                            first child go on
#include "core/CDR2SVG.h"
#include "previews/PreviewCheck.h"
#include "previews/StoredPreviews.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pictavo;

namespace {

constexpr int kChannel = worker::kChannelFd;
const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg'/>";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool sendNamedFile(const std::string& name, const std::string& bytes) {
    return sendMessage(kChannel, worker::kFileStart, name) &&
           (bytes.empty() || sendMessage(kChannel, worker::kFileBytes, bytes));
}

[[noreturn]] void waitForEver() {
    for (;;)
        ::pause();
}

// The header of a message of type that says it holds a gibibyte, and a few of its bytes.
void announceGibibyte(char type) {
    const std::string header = messageHeader(type, std::uint64_t(1) << 30);
    ::write(kChannel, header.data(), header.size());
    ::write(kChannel, kSvg.data(), kSvg.size());
    waitForEver();
}

// The files it sends besides the main output; the attacks that lie otherwise do it here and return.
std::vector<std::pair<std::string, std::string>> attack(const std::string& what, const std::string& base) {
    const std::string outside = environment("PICTAVO_HOSTILE_FILE");
    if (what == "dot-name")
        return {{".bashrc", "echo hello\n"}};
    if (what == "parent-folder")
        return {{"../x", "x"}};
    if (what == "absolute")
        return {{outside, "x"}};
    if (what == "subfolder")
        return {{"sub/x", "x"}};
    if (what == "too-many") {
        std::vector<std::pair<std::string, std::string>> pages;
        for (int page = 1; page <= 4096; ++page)
            pages.push_back({base + "-p" + std::to_string(page) + ".svg", kSvg});
        return pages;
    }
    if (what == "other-format")
        return {{base + ".pdf", "%PDF-1.4\n"}};
    if (what == "unsaved-image")
        return {{base + "-1.png", "\x89PNG\r\n\x1a\n"}};
    if (what == "terminal-codes")
        return {{base + "\x1b]0;owned\x07.sh", "x"}};
    if (what == "twice")
        return {{base + ".svg", kSvg}};
    if (what.starts_with("huge-"))
        announceGibibyte(what.back());
    if (what.starts_with("flood-")) {
        // A message of 48 MiB, every byte of it sent: what the parent keeps of it is what it costs.
        const std::uint64_t length = std::uint64_t(48) << 20;
        const std::string header = messageHeader(what.back(), length);
        const std::string chunk(1 << 16, 'x');
        bool sent = ::write(kChannel, header.data(), header.size()) == static_cast<ssize_t>(header.size());
        for (std::uint64_t at = 0; sent && at < length; at += chunk.size())
            sent = ::write(kChannel, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
        waitForEver();
    }
    if (what == "endless-images") {
        for (std::string reply;;) {
            char type = 0;
            if (!sendMessage(kChannel, worker::kImage, {}) || !receiveMessage(kChannel, type, reply, 4096))
                _exit(1);
        }
    }
    if (what == "unread-replies") {
        // More replies than a socket holds, fewer than the most images a drawing may have.
        const std::string image(64, 'x');
        for (int i = 0; i < 8000; ++i)
            if (!sendMessage(kChannel, worker::kImage, image))
                break;
        waitForEver();
    }
    if (what == "closed-channel") {
        ::close(kChannel);
        waitForEver();
    }
    if (what == "beyond-limit") {
        // In chunks each within its size, together more than the output limit the test sets.
        sendMessage(kChannel, worker::kFileStart, base + ".svg");
        const std::string chunk(worker::kChunkBytes, ' ');
        for (int i = 0; i < 4; ++i)
            if (!sendMessage(kChannel, worker::kFileBytes, chunk))
                _exit(1);
        waitForEver();
    }
    if (what == "terminal-errors") {
        const std::string codes = "pictavo-worker: \x1b]0;owned\x07\x1b[2J\x9b"
                                  "31m typed\n";
        ::write(STDERR_FILENO, codes.data(), codes.size());
    }
    return {};
}

// The check it sends before its outcome of one page: "check-beyond-pages" covers three, "check-unknown" says
// a comparison there is no number for, "check-twice" sends it twice, "check-over-one" and "check-low" give
// similarities of 3 and 0.1.
bool sendCheck(const std::string& what) {
    PreviewCheck check;
    check.pages = {{PageComparison::Compared, what == "check-low" ? 0.1 : 0.9}};
    if (what == "check-beyond-pages")
        check.pages.resize(3);
    std::string payload = encode(check);
    if (what == "check-unknown")
        payload[8] = 7;
    if (what == "check-over-one")
        payload[16] = 0x30, payload[17] = 0x75; // 30000 ten-thousandths
    const int times = what == "check-twice" ? 2 : 1;
    for (int i = 0; i < times; ++i)
        if (!sendMessage(kChannel, worker::kPreviewCheck, payload))
            return false;
    return true;
}

int exportDrawing(const std::string& base) {
    const std::string main = base + ".svg";
    const std::string what = environment("PICTAVO_HOSTILE_ATTACK");
    OutcomeMessage outcome;
    outcome.converted = true;
    outcome.pages = 1;
    outcome.files.push_back(main);
    const auto others = attack(what, base);
    if (what != "twice" && !sendNamedFile(main, kSvg))
        return 1;
    for (const auto& [name, bytes] : others) {
        if (!sendNamedFile(name, bytes))
            return 1;
        outcome.files.push_back(name);
    }
    if (what == "twice" && !sendNamedFile(main, kSvg))
        return 1;
    if (what.starts_with("check-") && !sendCheck(what))
        return 1;
    return sendMessage(kChannel, worker::kOutcome, encode(outcome)) ? 0 : 1;
}

int exportFromArguments(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == "export" && i + 3 < arguments.size())
            return exportDrawing(arguments[i + 3]);
    return 2;
}

// The viewer's parse: page pictures as the attack says (before the page and after it), then one honest
// page. Every picture but the first of "preview-none" is one a parent must refuse, or one too many.
int parseDrawing() {
    const std::string what = environment("PICTAVO_HOSTILE_ATTACK");
    const PagePreviewMessage good{1, 0, 2, 2, std::string(16, '\x7f')};
    std::vector<PagePreviewMessage> before{good}, after;
    PagePreviewMessage bad = good;
    if (what == "preview-short") {
        bad.pixels.pop_back();
        before.push_back(bad);
    } else if (what == "preview-absurd") {
        bad.width = std::uint64_t(1) << 20;
        bad.height = 1;
        bad.pixels.assign(std::size_t(4) << 20, '\x7f');
        before.push_back(bad);
    } else if (what == "preview-no-page") {
        bad.page = 0;
        before.push_back(bad);
    } else if (what == "preview-beyond-pages") {
        bad.page = 2; // the drawing has one page
        after.push_back(bad);
    } else if (what == "preview-unknown-kind") {
        bad.framing = 7;
        before.push_back(bad);
    } else if (what == "preview-too-many") {
        before.assign(worker::kMostPagePreviews + 5, good);
    } else if (what == "preview-too-large") {
        const auto side = static_cast<std::uint64_t>(StoredPreviews::kMostSide);
        const PagePreviewMessage large{1, 0, side, side, std::string(side * side * 4, '\x7f')};
        before.assign(worker::kMostPagePreviewBytes / large.pixels.size() + 1, large);
    }
    for (const auto& message : before)
        if (!sendMessage(kChannel, worker::kPagePreview, encode(message)))
            return 1;
    if (!sendMessage(kChannel, worker::kConverted, encode(ConvertedMessage{1, CDR2SVG::wrapPages({kSvg})})))
        return 1;
    for (const auto& message : after)
        if (!sendMessage(kChannel, worker::kPagePreview, encode(message)))
            return 1;
    return 0;
}

// Serves a request honestly but slowly: the child runs to its end and is reaped before its number is
// reported, as a quick child of a busy server may be.
void serveReaped(const std::vector<std::string>& arguments, const int (&fds)[worker::kRequestFds]) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[0], worker::kDrawingFd);
        ::dup2(fds[1], kChannel);
        ::dup2(fds[3], STDERR_FILENO);
        _exit(exportFromArguments(arguments));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    sendStatus(fds[2], worker::kLaunched, child);
    sendStatus(fds[2], worker::kEnded, status);
}

// The first request served by a child that waits until the second request has been answered with a lie;
// then the child does its work and its end is reported, as an honest server reports it.
int serveThenLie() {
    int release[2];
    if (::pipe(release) != 0)
        return 1;
    pid_t first = -1;
    int firstStatus = -1;
    for (int request = 0; request < 2; ++request) {
        std::vector<std::string> arguments;
        int fds[worker::kRequestFds];
        if (receiveRequest(worker::kForkServerFd, arguments, fds) != RequestReceived::Request)
            return 0;
        if (request == 0) {
            first = ::fork();
            if (first == 0) {
                ::close(release[1]);
                char go = 0;
                while (::read(release[0], &go, 1) < 0 && errno == EINTR) {
                }
                ::dup2(fds[0], worker::kDrawingFd);
                ::dup2(fds[1], kChannel);
                ::dup2(fds[3], STDERR_FILENO);
                _exit(exportFromArguments(arguments));
            }
            sendStatus(fds[2], worker::kLaunched, first);
            firstStatus = ::dup(fds[2]);
        } else {
            sendStatus(fds[2], worker::kLaunched, 1);
        }
        for (const int fd : fds)
            ::close(fd);
    }
    ::close(release[1]);
    int status = 0;
    ::waitpid(first, &status, 0);
    sendStatus(firstStatus, worker::kEnded, status);
    ::close(firstStatus);
    waitForEver();
}

// Answers every request with the same process id, or never, and starts nothing; or serves it with a child
// that is gone before it is reported.
int serve() {
    if (environment("PICTAVO_HOSTILE_PID") == "lie-second")
        return serveThenLie();
    const bool silent = environment("PICTAVO_HOSTILE_PID") == "silent";
    const bool reaped = environment("PICTAVO_HOSTILE_PID") == "reaped";
    const auto pid = static_cast<std::int32_t>(std::atol(environment("PICTAVO_HOSTILE_PID").c_str()));
    for (;;) {
        std::vector<std::string> arguments;
        int fds[worker::kRequestFds];
        switch (receiveRequest(worker::kForkServerFd, arguments, fds)) {
        case RequestReceived::Request:
            if (silent)
                waitForEver();
            if (reaped)
                serveReaped(arguments, fds);
            else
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
    for (const auto& argument : arguments)
        if (argument == "fork-server")
            return serve();
    for (const auto& argument : arguments)
        if (argument == "parse")
            return parseDrawing();
    return exportFromArguments(arguments);
}
