// Conversions in the worker process: the same result as in this process, failures of the worker that
// become errors of the drawing alone, and the sandbox's refusals.
#include "worker/host/WorkerProcess.h"
#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/NotificationCenter.h"
#include "core/CDR2SVG.h"
#include "core/TMPManager.h"
#include "tests/support/ScopedWorkerLimits.h"
#include "tests/support/TestSupport.h"
#include "tests/worker/host/ForkServerMode.h"
#include "worker/host/WorkerForkServer.h"
#include "worker/host/WorkerReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pictavo;
namespace fs = std::filesystem;

namespace {

// The programs read drawings in workers: so do these tests, unless they say otherwise.
const WorkerReader kInWorker;

const char* const kSmallDrawing = "sk1project+uniconvertor__c23e98e773.cdr";

#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

struct Converted {
    bool ok = false;
    ConversionError error;
    std::string xhtml;
    std::vector<std::string> imageURLs; // as announced, with this conversion as sender
};

Converted convert(const fs::path& path, bool inWorker) {
    Converted result;
    CDR2SVG converter(path.string(), inWorker ? &kInWorker : nullptr);
    std::mutex mutex;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kTMPManagerDidSavedFileNotification, &converter, [&](const Notification& notification) {
            std::lock_guard lock(mutex);
            result.imageURLs.push_back(notification.userInfo.at(kTMPManagerFilePathKey));
        });
    result.ok = converter.convertToSVG(result.error);
    NotificationCenter::defaultCenter().removeObserver(token);
    // The converter hands back the images it announced, in the same order, on either side.
    EXPECT_EQ(converter.imageURLs(), result.imageURLs);
    if (result.ok)
        result.xhtml = *converter.svgData();
    return result;
}

// The text with every image URL replaced by its number, so that two conversions compare byte for byte.
std::string withNumberedImages(std::string text, const std::vector<std::string>& urls) {
    for (std::size_t i = 0; i < urls.size(); ++i)
        for (std::size_t at = text.find(urls[i]); at != std::string::npos; at = text.find(urls[i], at))
            text.replace(at, urls[i].size(), "image-" + std::to_string(i));
    return text;
}

std::size_t firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at > 60 ? at - 60 : 0;
}

void removeImages(const std::vector<std::string>& urls) {
    for (const auto& url : urls)
        if (const auto path = pathFromFileURL(url))
            fs::remove(*path);
}

class TestHook {
  public:
    explicit TestHook(const std::string& hook) { ::setenv("PICTAVO_WORKER_TEST_HOOK", hook.c_str(), 1); }
    ~TestHook() { ::unsetenv("PICTAVO_WORKER_TEST_HOOK"); }
};

using Limits = testsupport::ScopedWorkerLimits;

using testsupport::ForkServerMode;

// The fork servers among our children, once they show as such: a child just spawned still shows our own
// command line until its exec is done.
std::vector<pid_t> forkServers() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto found = testsupport::childrenWith("fork-server");
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        found = testsupport::childrenWith("fork-server");
    }
    return found;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

} // namespace

// Every drawing of the corpus: the same text, the same images in the same order, the same errors.
TEST(WorkerProcess, CorpusConvertsAsInProcess) {
    REQUIRE_CORPUS();
    for (const auto& entry : fs::directory_iterator(testsupport::corpusFolder())) {
        if (entry.path().extension() != ".cdr" && entry.path().extension() != ".cmx")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Converted here = convert(entry.path(), false);
        const Converted there = convert(entry.path(), true);
        ASSERT_EQ(there.ok, here.ok);
        EXPECT_EQ(there.error.code, here.error.code);
        EXPECT_EQ(there.error.description, here.error.description);
        ASSERT_EQ(there.imageURLs.size(), here.imageURLs.size());
        const std::string a = withNumberedImages(there.xhtml, there.imageURLs);
        const std::string b = withNumberedImages(here.xhtml, here.imageURLs);
        EXPECT_TRUE(a == b) << "first difference at " << firstDifference(a, b)
                            << ":\n  worker:     " << a.substr(firstDifference(a, b), 160)
                            << "\n  in process: " << b.substr(firstDifference(a, b), 160);
        for (std::size_t i = 0; i < here.imageURLs.size(); ++i)
            EXPECT_TRUE(testsupport::readFile(*pathFromFileURL(there.imageURLs[i])) ==
                        testsupport::readFile(*pathFromFileURL(here.imageURLs[i])))
                << "image " << i;
        // Saved by this process's store: listed in its snapshot.
        const auto snapshot = TMPManager::sharedManager().fileURLs();
        for (const auto& url : there.imageURLs)
            EXPECT_TRUE(snapshot.count(url)) << url;
        removeImages(here.imageURLs);
        removeImages(there.imageURLs);
    }
}

// None of these starts a worker: one that did would crash on the hook.
TEST(WorkerProcess, MissingUnreadableAndTooShortInputsAreUnsupported) {
    testsupport::ScratchFolder folder;
    fs::create_directory(folder / "folder.cdr");
    testsupport::writeFile(folder / "short.cdr", std::string("RIFF\0\0\0\0CDR", 11));
    const TestHook hook("crash:short.cdr");
    for (const fs::path& input : {folder / "missing.cdr", folder / "folder.cdr", folder / "short.cdr"}) {
        const Converted result = convert(input, true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.code, ConversionError::kUnsupportedFormat);
        EXPECT_EQ(result.error.description, "Unsupported file format!");
    }
}

// A worker that crashes, hangs, runs out of memory (in C++ or in C) or makes a call its sandbox refuses
// fails its drawing with code 11 and a message that says which; the next conversion works as ever. The same
// whether the worker was forked by the fork server (which was started before the hook was set) or started as
// a program of its own.
TEST(WorkerProcess, WorkerFailuresBecomeErrorsOfTheDrawing) {
    REQUIRE_CORPUS();
    const fs::path drawing = testsupport::corpusFolder() / kSmallDrawing;
    const std::map<std::string, std::string> cases = {
        {"crash", "The drawing could not be read: the reader stopped unexpectedly (signal 11)"},
        {"hang", "The drawing could not be read: took longer than 2 s"},
        {"memory", "The drawing could not be read: more than 1 GiB of memory"},
        // Out of memory in C code, which crashes on the null pointer it was given.
        {"c-memory", "The drawing could not be read: more than 1 GiB of memory"},
        // A call nobody allowed is named, never a hang or a drawing that goes on without it.
        {"refused-call", "The drawing could not be read: the reader made a system call its sandbox refuses: "
                         "getcpu (" +
                             std::to_string(SYS_getcpu) + ")"},
    };
    for (const bool forkServer : {true, false})
        for (const auto& [hook, message] : cases) {
            SCOPED_TRACE(hook + (forkServer ? " (forked)" : " (started)"));
            const ForkServerMode mode(forkServer);
            // The server runs before the hook is set (a process's first worker may be started on its own).
            for (int i = 0; forkServer && i < 2; ++i)
                removeImages(convert(drawing, true).imageURLs);
            WorkerLimits limits;
            limits.seconds = hook == "hang" ? 2 : 60; // filling a GiB may take seconds on a busy machine
            limits.memoryBytes = std::uint64_t(1) << 30;
            const Limits scoped(limits);
            {
                const TestHook scopedHook(hook + ":" + kSmallDrawing);
                const Converted failed = convert(drawing, true);
                EXPECT_FALSE(failed.ok);
                EXPECT_EQ(failed.error.code, ConversionError::kGenerationFailed);
                EXPECT_EQ(failed.error.description, message);
            }
            const Converted next = convert(drawing, true);
            EXPECT_TRUE(next.ok) << next.error.description;
            removeImages(next.imageURLs);
        }
}

// The worker's probe table: each thing a taken-over reader might try, tried in a sandboxed child of its
// own. With the kernel's Landlock and namespaces, and with each hidden, by the probe's own switches and by
// a filter of the test's that makes the kernel look as one without them: every row is refused but for
// isatty's question, and for the two only the file-system rules or the reader's own mounts can refuse (a
// terminal opened by path, another process's environment): without both the filter cannot see the path.
TEST(WorkerProcess, SandboxRefusesForbiddenCalls) {
    const std::string worker = WorkerProcess::programPath();
    ASSERT_FALSE(worker.empty());
    struct Variant {
        const char* arguments;
        testsupport::HiddenKernelFeatures hidden;
        bool landlock;
        bool namespaces;
    };
    const Variant variants[] = {
        {"", {}, true, true},
        {" without-landlock", {}, false, true},
        {" without-namespaces", {}, true, false},
        {" without-landlock without-namespaces", {}, false, false},
        {"", {.landlock = true}, false, true},
        {"", {.userNamespaces = true}, true, false},
        {"", {.landlock = true, .userNamespaces = true}, false, false},
    };
    const bool landlockHere = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, 1) >= 1;
    const bool namespacesHere = [] {
        const pid_t child = ::fork();
        if (child == 0)
            _exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    for (const Variant& variant : variants) {
        SCOPED_TRACE(std::string(variant.arguments) + (variant.hidden.landlock ? " hidden Landlock" : "") +
                     (variant.hidden.userNamespaces ? " hidden namespaces" : ""));
        testsupport::ScratchFolder folder;
        fs::create_directory(folder / "inside");
        const fs::path listing = folder / "listing";
        const std::string command = "'" + worker + "' probe-sandbox '" + (folder / "inside").string() + "'" +
                                    variant.arguments + " > '" + listing.string() + "' 2>/dev/null";
        EXPECT_EQ(testsupport::runOnKernelWithout(command, variant.hidden), 0);
        std::map<std::string, std::string> results;
        std::ifstream lines(listing);
        for (std::string text; std::getline(lines, text);) {
            const auto space = text.find(' ');
            results[text.substr(0, space)] = text.substr(space + 1);
        }
        EXPECT_EQ(results["landlock"], variant.landlock && landlockHere ? "on" : "off");
        EXPECT_EQ(results["namespaces"], variant.namespaces && namespacesHere ? "on" : "off");
        // In namespaces of its own the reader covers the terminals and /proc with empty folders of its own,
        // where the kernel lets it mount them: with Landlock's rules or without, neither is reachable.
        const bool inNamespaces = variant.namespaces && namespacesHere;
        if (inNamespaces) {
            EXPECT_EQ(results["terminals-covered"], "on");
            EXPECT_EQ(results["processes-covered"], "on");
        }
        const bool byPath = (variant.landlock && landlockHere) || inNamespaces;
        const std::set<std::string> byPathOnly{"open-pts", "parent-environ"};
        const std::set<std::string> told{"landlock", "namespaces", "terminals-covered", "processes-covered"};
        std::size_t rows = 0;
        for (const auto& [row, result] : results) {
            if (told.contains(row))
                continue;
            ++rows;
            if (row == "tcgets") {
                EXPECT_EQ(result, "ALLOWED"); // answered as for a descriptor that is no terminal
            } else if (!byPathOnly.contains(row) || byPath) {
                EXPECT_EQ(result, "refused") << row;
            }
        }
        for (const char* row :
             {"fchmod",         "fchown",      "fsetxattr", "fremovexattr",       "file-flags",
              "futimens",       "fchmodat2",   "utime",     "utimensat",          "setxattrat",
              "removexattrat",  "open-pts",    "tcsets",    "tiocswinsz",         "shmget",
              "msgget",         "semget",      "mq_open",   "sethostname",        "setdomainname",
              "clock_settime",  "adjtimex",    "syslog",    "setpriority-parent", "sched_setaffinity-parent",
              "parent-environ", "capabilities"})
            EXPECT_TRUE(results.contains(row)) << row;
        EXPECT_GE(rows, 50u);
        // Nothing of it changed or left behind.
        EXPECT_FALSE(fs::exists(folder / "pictavo-probe-outside"));
        EXPECT_TRUE(fs::is_empty(folder / "inside"));
        struct stat target {};
        ASSERT_EQ(::stat((folder / "pictavo-probe-target").c_str(), &target), 0);
        EXPECT_EQ(target.st_mode & 07777, 0644u);
        EXPECT_GT(target.st_mtime, 978307200 + 86400);
        EXPECT_EQ(target.st_uid, ::getuid());
    }
}

// A fork server killed from outside takes its running worker with it, which fails its drawing as killed;
// the next conversion gets a new server.
TEST(WorkerProcess, AKilledForkServerIsReplaced) {
    REQUIRE_CORPUS();
    const fs::path drawing = testsupport::corpusFolder() / kSmallDrawing;
    const ForkServerMode mode(true);
    for (int i = 0; i < 2; ++i) // a process's first worker may be started on its own
        removeImages(convert(drawing, true).imageURLs);
    const auto servers = forkServers();
    ASSERT_EQ(servers.size(), 1u);

    WorkerLimits limits;
    limits.seconds = 60;
    const Limits scoped(limits);
    Converted hung;
    {
        const TestHook scopedHook(std::string("hang:") + kSmallDrawing);
        auto running = std::async(std::launch::async, [&] { return convert(drawing, true); });
        // The hung worker is the server's child in its sandbox (beside it the server may keep a spare).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto hangs = [&] {
            std::ifstream children("/proc/" + std::to_string(servers[0]) + "/task/" +
                                   std::to_string(servers[0]) + "/children");
            for (pid_t child = 0; children >> child;) {
                std::ifstream status("/proc/" + std::to_string(child) + "/status");
                for (std::string line; std::getline(status, line);)
                    if (line.starts_with("Seccomp:") && line.find('2') != std::string::npos)
                        return true;
            }
            return false;
        };
        while (!hangs() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(servers[0], SIGKILL);
        hung = running.get();
    }
    EXPECT_FALSE(hung.ok);
    EXPECT_EQ(hung.error.description,
              "The drawing could not be read: the reader stopped unexpectedly (signal 9)");

    const Converted next = convert(drawing, true);
    EXPECT_TRUE(next.ok) << next.error.description;
    removeImages(next.imageURLs);
    const auto replaced = forkServers();
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0], servers[0]);
}

// The fork server, and so every worker it forks, is in a session of its own: no controlling terminal of
// the caller's to act on.
TEST(WorkerProcess, TheForkServerHasASessionOfItsOwn) {
    const ForkServerMode mode(true);
    WorkerProcess::prepare(2);
    const auto servers = forkServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(::getsid(servers[0]), servers[0]);
    EXPECT_NE(::getsid(servers[0]), ::getsid(0));
}

// A cancelled conversion kills its worker at once, long before its time limit, and says it was cancelled
// rather than failed; forked by the fork server or started on its own.
TEST(WorkerProcess, ACancelledConversionEndsItsWorkerAtOnce) {
    testsupport::ScratchFolder folder;
    const fs::path drawing = folder / "hang.cdr";
    testsupport::writeFile(drawing, std::string(64, 'x')); // the hook hangs the worker before it reads
    WorkerLimits limits;
    limits.seconds = 60;
    const Limits scoped(limits);
    const TestHook hook("hang:hang.cdr");
    for (const bool forkServer : {true, false}) {
        SCOPED_TRACE(forkServer ? "forked" : "started");
        const ForkServerMode mode(forkServer);
        if (forkServer) {
            WorkerProcess::prepare(2);
            ASSERT_EQ(forkServers().size(), 1u);
        }
        CancelToken cancel;
        auto running = std::async(std::launch::async, [&] {
            CDR2SVG converter(drawing.string(), &kInWorker);
            ConversionError error;
            converter.convertToSVG(error, &cancel);
            return error;
        });
        std::vector<pid_t> hung;
        ASSERT_TRUE(waitUntil([&] { return !(hung = testsupport::sandboxedWorkers()).empty(); },
                              std::chrono::seconds(30)));
        cancel.cancel();
        ASSERT_EQ(running.wait_for(std::chrono::seconds(1)), std::future_status::ready)
            << "still converting a second after the cancel";
        const ConversionError error = running.get();
        EXPECT_TRUE(error.isCancelled()) << error.description;
        EXPECT_EQ(error.description, "The conversion was cancelled");
        // Reaped by us or by its server.
        for (const pid_t pid : hung)
            EXPECT_TRUE(waitUntil([&] { return !fs::exists("/proc/" + std::to_string(pid)); },
                                  std::chrono::seconds(5)))
                << pid;
    }
}
