// A worker taken over by the drawing it parses (pictavo-hostile-worker) lies to its parent: files that are
// not the ones asked for, process ids that are not its server's children. Each such drawing fails with a
// clear error (or its worker is started another way) and leaves nothing the parent did not name; the next
// drawing converts.
#include "convert/FileConversion.h"
#include "previews/StoredPreviews.h"
#include "tests/support/Converters.h"
#include "tests/support/ScopedWorkerLimits.h"
#include "tests/support/TestSupport.h"
#include "tests/worker/host/ForkServerMode.h"
#include "worker/host/WorkerForkServer.h"
#include "worker/host/WorkerProcess.h"
#include "worker/host/WorkerReader.h"
#include "worker/wire/Refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pictavo;
using namespace pictavo::convert;
using testsupport::convertFile;
namespace fs = std::filesystem;

namespace {

// One environment variable set for the scope, then as it was.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_saved = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

using testsupport::ForkServerMode;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The hostile worker answers for any drawing: these bytes are never parsed.
fs::path someDrawing(const testsupport::ScratchFolder& folder) {
    const fs::path drawing = folder / "Logo.cdr";
    testsupport::writeFile(drawing, std::string(64, 'x'));
    return drawing;
}

const std::string kPrefix = WorkerProcess::kErrorPrefix;

// What a drawing fails with when its worker names a file it was not asked for.
std::string refusedFile(const std::string& name) {
    return kPrefix + refusalText(Refusal::FileNotAskedFor, 0, name);
}

using Limits = testsupport::ScopedWorkerLimits;

// The most memory this process has had so far (VmHWM), in bytes.
std::uint64_t peakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// The options of an SVG export into out.
OutputOptions svgInto(const testsupport::ScratchFolder& out) {
    OutputOptions options;
    options.format = OutputFormat::SVG;
    options.folder = out.path().string();
    return options;
}

// Kills the fork servers of this process and waits until they are gone, so that the next one asked for
// is a new one.
void endForkServers() {
    for (const pid_t server : testsupport::childrenWith("fork-server"))
        ::kill(server, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!testsupport::childrenWith("fork-server").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

TEST(HostileWorker, FilesItWasNotAskedForFailTheDrawing) {
    testsupport::ScratchFolder input, out, elsewhere;
    const fs::path drawing = someDrawing(input);
    const fs::path outside = elsewhere / "x";
    testsupport::writeFile(outside, "mine");
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable outsideFile("PICTAVO_HOSTILE_FILE", outside.string());
    const ForkServerMode mode(false);
    const OutputOptions options = svgInto(out);

    const std::vector<std::pair<std::string, std::string>> attacks = {
        {"dot-name", refusedFile(".bashrc")},
        {"parent-folder", refusedFile("../x")},
        {"absolute", refusedFile(outside.string())},
        {"subfolder", refusedFile("sub/x")},
        {"too-many", kPrefix + refusalText(Refusal::TooManyFiles, 4096)},
        {"other-format", refusedFile("Logo.pdf")},    // SVG was asked for
        {"unsaved-image", refusedFile("Logo-1.png")}, // the drawing sent no image
        {"terminal-codes", refusedFile("Logo?]0;owned?.sh")},
        {"twice", refusedFile("Logo.svg")},
    };
    const bool besideBefore = fs::exists(out.path().parent_path() / "x");
    for (const auto& [attack, message] : attacks) {
        SCOPED_TRACE(attack);
        {
            const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", attack);
            const FileOutcome outcome = convertFile(drawing.string(), options);
            EXPECT_FALSE(outcome.converted);
            EXPECT_EQ(outcome.error, message);
            EXPECT_TRUE(outcome.output.empty());
            EXPECT_TRUE(outcome.otherFiles.empty());
            // Nothing published, and what the worker sent is gone with the private folder.
            EXPECT_TRUE(namesIn(out.path()).empty());
            EXPECT_EQ(namesIn(elsewhere.path()), std::set<std::string>{"x"});
            EXPECT_EQ(testsupport::readFile(outside), "mine");
            EXPECT_EQ(fs::exists(out.path().parent_path() / "x"), besideBefore);
        }
        const FileOutcome next = convertFile(drawing.string(), options);
        EXPECT_TRUE(next.converted) << next.error;
        EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"Logo.svg"});
        fs::remove(out / "Logo.svg");
    }
    // A dot-name the parent expects: the drawing's own.
    const fs::path hidden = input / ".Logo.cdr";
    fs::copy_file(drawing, hidden);
    const FileOutcome outcome = convertFile(hidden.string(), options);
    EXPECT_TRUE(outcome.converted) << outcome.error;
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{".Logo.svg"});
}

// Workers that lie about sizes, send without end, never read their replies or never end: each is stopped
// within the run's time limit, with the parent's memory as it was (a message is refused at its header),
// the drawing fails with a clear error, nothing is left in the output folder, and the next one converts.
TEST(HostileWorker, MessagesAndWaitsAreBounded) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ForkServerMode mode(false);
    WorkerLimits limits;
    limits.seconds = 2;
    limits.outputBytes = 3 << 20;
    const Limits scoped(limits);
    const OutputOptions options = svgInto(out);

    const std::string prefix = "The drawing could not be read: ";
    const std::string tooLarge = prefix + refusalText(Refusal::LargerThanKind, 1073741824);
    const std::vector<std::pair<std::string, std::string>> attacks = {
        {"huge-I",
         prefix + refusalText(Refusal::MoreThanOutput, 3 << 20)}, // images and text: up to the output limit
        // Types an export into files never sends: refused at their header, whatever their length.
        {"huge-X", prefix + refusalText(Refusal::MakesNoSense)},
        {"huge-E", prefix + refusalText(Refusal::MakesNoSense)},
        {"huge-O", prefix + refusalText(Refusal::MakesNoSense)},
        {"huge-F", tooLarge},
        {"huge-N", tooLarge},
        {"huge-B", tooLarge},
        {"huge-C", tooLarge},
        {"huge-Z", prefix + refusalText(Refusal::MakesNoSense)},
        {"endless-images", prefix + refusalText(Refusal::TooManyImages)},
        {"unread-replies", prefix + "took longer than 2 s"},
        {"closed-channel", prefix + "took longer than 2 s"},
        {"beyond-limit", prefix + refusalText(Refusal::MoreThanOutput, 3 << 20)},
    };
    const std::uint64_t memoryBefore = peakMemory();
    for (const auto& [attack, message] : attacks) {
        SCOPED_TRACE(attack);
        {
            const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", attack);
            const auto start = std::chrono::steady_clock::now();
            const FileOutcome outcome = convertFile(drawing.string(), options);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
            EXPECT_FALSE(outcome.converted);
            EXPECT_EQ(outcome.error, message);
            EXPECT_TRUE(namesIn(out.path()).empty());
        }
        const FileOutcome next = convertFile(drawing.string(), options);
        EXPECT_TRUE(next.converted) << next.error;
        EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"Logo.svg"});
        fs::remove(out / "Logo.svg");
    }
    EXPECT_LT(peakMemory(), memoryBefore + (std::uint64_t(32) << 20));
    EXPECT_EQ(namesIn(input.path()), std::set<std::string>{"Logo.cdr"});
}

// Four workers at once, each sending the whole of a converted text, which only a parse sends, into an
// export: the parent keeps none of it, so it stays within a few MiB however much they send.
TEST(HostileWorker, WhatTheRequestCannotProduceCostsTheParentNothing) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", "flood-X");
    const ForkServerMode mode(false);
    WorkerLimits limits;
    limits.seconds = 10;
    limits.outputBytes = std::uint64_t(64) << 20;
    const Limits scoped(limits);
    const OutputOptions options = svgInto(out);

    const std::uint64_t memoryBefore = peakMemory();
    std::vector<FileOutcome> outcomes(4);
    std::vector<std::thread> runs;
    for (FileOutcome& outcome : outcomes)
        runs.emplace_back([&] { outcome = convertFile(drawing.string(), options); });
    for (std::thread& run : runs)
        run.join();
    for (const FileOutcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.converted);
        EXPECT_EQ(outcome.error, "The drawing could not be read: " + refusalText(Refusal::MakesNoSense));
    }
    EXPECT_LT(peakMemory(), memoryBefore + (std::uint64_t(16) << 20));
    EXPECT_TRUE(namesIn(out.path()).empty());
}

// A check of its pages that a worker cannot mean fails the drawing; one it may mean is taken, its
// similarities at most 1: the worst a lying worker does with it is call its own drawing incomplete.
TEST(HostileWorker, ChecksThatCannotBeMeantFailTheDrawing) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ForkServerMode mode(false);
    const OutputOptions options = svgInto(out);
    const std::string prefix = "The drawing could not be read: ";
    const struct {
        const char* attack;
        std::string error; // empty: converted
        double similarity;
    } cases[] = {
        {"check-beyond-pages", prefix + refusalText(Refusal::CheckBeyondPages), 0},
        {"check-unknown", prefix + refusalText(Refusal::MakesNoSense), 0},
        {"check-twice", prefix + refusalText(Refusal::MakesNoSense), 0},
        {"check-over-one", "", 1},
        {"check-low", "", 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attack);
        const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", c.attack);
        const FileOutcome outcome = convertFile(drawing.string(), options);
        EXPECT_EQ(outcome.converted, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_FALSE(outcome.previewCheck.ran);
            EXPECT_TRUE(namesIn(out.path()).empty());
            continue;
        }
        ASSERT_EQ(outcome.previewCheck.pages.size(), 1u);
        EXPECT_DOUBLE_EQ(outcome.previewCheck.pages[0].similarity, c.similarity);
        fs::remove(out / "Logo.svg");
    }
    OutputOptions unchecked = options;
    unchecked.previewCheck = false; // a check nobody asked for is no message to take
    const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", "check-low");
    const FileOutcome outcome = convertFile(drawing.string(), unchecked);
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.error, prefix + refusalText(Refusal::MakesNoSense));
}

// What a worker writes to its standard error reaches the terminal with nothing a terminal acts on.
TEST(HostileWorker, ItsMessagesCannotActOnTheTerminal) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", "terminal-errors");
    const ForkServerMode mode(false);
    const OutputOptions options = svgInto(out);
    testing::internal::CaptureStderr();
    const FileOutcome outcome = convertFile(drawing.string(), options);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(outcome.converted) << outcome.error;
    EXPECT_NE(written.find("pictavo-worker: ?]0;owned??[2J?31m typed\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
}

// A fork server that reports a process that is not its child (0 and -1 would make a signal reach every
// process) is not asked again: the drawing's worker is started as a program of its own, and the process
// it named is left alone.
TEST(HostileWorker, ProcessIdsNotOfTheServersChildrenAreNotUsed) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const pid_t bystander = ::fork();
    if (bystander == 0) {
        ::pause();
        _exit(0);
    }
    ASSERT_GT(bystander, 0);
    {
        const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
        const ForkServerMode mode(true);
        const OutputOptions options = svgInto(out);
        for (const pid_t reported : {pid_t(0), pid_t(-1), pid_t(1), bystander, ::getpid()}) {
            SCOPED_TRACE(reported);
            const ScopedVariable lie("PICTAVO_HOSTILE_PID", std::to_string(reported));
            // A server of the real worker's, from an earlier test, is replaced by a lying one.
            endForkServers();
            WorkerProcess::prepare(2, paintsOutput(options) ? WorkerKind::Painting : WorkerKind::Plain);
            const FileOutcome outcome = convertFile(drawing.string(), options);
            EXPECT_TRUE(outcome.converted) << outcome.error;
            EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"Logo.svg"});
            fs::remove(out / "Logo.svg");
            // Retired, not asked again: it lives on only for workers it may have started for others.
            EXPECT_EQ(testsupport::childrenWith("fork-server").size(), 1u);
            EXPECT_EQ(::waitpid(bystander, nullptr, WNOHANG), 0);
        }
    }
    ::kill(bystander, SIGKILL);
    ::waitpid(bystander, nullptr, 0);
}

// A server that lies about one worker is asked no more, but the worker it started honestly for another
// drawing of the same run goes on to its end: both drawings convert (the one it lied about in a worker
// started another way).
TEST(HostileWorker, AServerThatLiedKeepsItsOtherWorkerToItsEnd) {
    testsupport::ScratchFolder input, first, second;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable lie("PICTAVO_HOSTILE_PID", "lie-second");
    const ForkServerMode mode(true);
    endForkServers();
    WorkerProcess::prepare(2, WorkerKind::Painting);
    FileOutcome waited;
    std::thread other([&] { waited = convertFile(drawing.string(), svgInto(first)); });
    const FileOutcome outcome = convertFile(drawing.string(), svgInto(second));
    other.join();
    EXPECT_TRUE(waited.converted) << waited.error;
    EXPECT_TRUE(outcome.converted) << outcome.error;
    EXPECT_EQ(namesIn(first.path()), std::set<std::string>{"Logo.svg"});
    EXPECT_EQ(namesIn(second.path()), std::set<std::string>{"Logo.svg"});
    endForkServers();
    EXPECT_TRUE(testsupport::childrenWith("fork-server").empty());
}

// A worker that ends before its number is looked at (its server has reaped it already) is no lie: its
// drawing is converted once, from what it sent, and the server is kept.
TEST(HostileWorker, AWorkerGoneBeforeItsNumberIsCheckedCountsAsTheServersChild) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable reaped("PICTAVO_HOSTILE_PID", "reaped");
    const ForkServerMode mode(true);
    const OutputOptions options = svgInto(out);
    endForkServers();
    WorkerProcess::prepare(2, WorkerKind::Painting);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const FileOutcome outcome = convertFile(drawing.string(), options);
        EXPECT_TRUE(outcome.converted) << outcome.error;
        EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"Logo.svg"});
        fs::remove(out / "Logo.svg");
    }
    const auto servers = testsupport::childrenWith("fork-server");
    EXPECT_EQ(servers.size(), 1u); // the same server answered both
    endForkServers();              // gone before the next test, which starts a server of its own
}

// A fork server that never answers holds no drawing past its time limit: it is killed (and replaced for
// later drawings), and the drawing fails as too long.
TEST(HostileWorker, AForkServerThatNeverAnswersIsKilledAtTheTimeLimit) {
    testsupport::ScratchFolder input, out;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ScopedVariable silent("PICTAVO_HOSTILE_PID", "silent");
    const ForkServerMode mode(true);
    WorkerLimits limits;
    limits.seconds = 2;
    const Limits scoped(limits);
    const OutputOptions options = svgInto(out);
    endForkServers();
    WorkerProcess::prepare(2, WorkerKind::Painting);
    // Named so only once it has started its program.
    auto silentServers = testsupport::childrenWith("fork-server");
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         silentServers.empty() && std::chrono::steady_clock::now() < deadline;
         silentServers = testsupport::childrenWith("fork-server"))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(silentServers.size(), 1u);
    const auto start = std::chrono::steady_clock::now();
    const FileOutcome outcome = convertFile(drawing.string(), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.error, "The drawing could not be read: took longer than 2 s");
    EXPECT_TRUE(namesIn(out.path()).empty());
    const auto servers = testsupport::childrenWith("fork-server");
    EXPECT_EQ(std::count(servers.begin(), servers.end(), silentServers[0]), 0); // killed and replaced
    for (const pid_t server : servers)
        ::kill(server, SIGKILL);
}

// Page pictures that lie about their size, their page or their kind, or come in too great a number or
// size, are dropped one by one: the honest ones are still taken and the drawing still converts.
TEST(HostileWorker, BadPagePreviewsAreIgnoredAndTheDrawingStillConverts) {
    testsupport::ScratchFolder input;
    const fs::path drawing = someDrawing(input);
    const ScopedVariable program("PICTAVO_WORKER", PICTAVO_HOSTILE_WORKER);
    const ForkServerMode mode(false);
    const auto mostLarge = worker::kMostPagePreviewBytes /
                           (std::size_t(StoredPreviews::kMostSide) * StoredPreviews::kMostSide * 4);
    const struct {
        const char* attack;
        std::size_t taken;
    } cases[] = {
        {"preview-none", 1},
        {"preview-short", 1},
        {"preview-absurd", 1},
        {"preview-no-page", 1},
        {"preview-beyond-pages", 1},
        {"preview-unknown-kind", 1},
        {"preview-too-many", worker::kMostPagePreviews},
        {"preview-too-large", mostLarge},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.attack);
        const ScopedVariable hostile("PICTAVO_HOSTILE_ATTACK", each.attack);
        std::size_t taken = 0;
        bool allWhole = true;
        ReadDrawing read;
        const std::size_t& pages = read.pages;
        ConversionError error;
        const bool converted = parseInWorker(drawing.string(), &taken, WorkerProcess::defaultLimits(), read,
                                             error, nullptr, [&](int page, const StoredPreview& preview) {
                                                 ++taken;
                                                 allWhole = allWhole && page == 1 &&
                                                            preview.image.isWhole() &&
                                                            preview.framing == PreviewFraming::Page;
                                             });
        EXPECT_TRUE(converted) << error.description;
        EXPECT_EQ(pages, 1u);
        EXPECT_EQ(taken, each.taken);
        EXPECT_TRUE(allWhole);
    }
}
