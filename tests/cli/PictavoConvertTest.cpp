// pictavo-convert as a user runs it: exit statuses, outputs, the JSON report.
#include "tests/support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
};

// Runs a shell command and captures its standard output.
Result runCommand(const std::string& command) {
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs the converter with the given arguments (already shell-quoted); a
// converter that hangs is stopped after a while and reported as status 124.
Result runConverter(const std::string& arguments) {
    return runCommand(std::string("timeout 120 '") + PICTAVO_CONVERT + "' " + arguments + " 2>/dev/null");
}

std::string base64Decoded(const std::string& text) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &length);
    std::string decoded(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return decoded;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The process ids that are children of pid (of any of its threads).
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child; list >> child;)
            children.push_back(child);
    }
    return children;
}

// Whether the process runs under a system call filter: a worker in its sandbox.
bool isSandboxed(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Seccomp:"))
            return line.find('2') != std::string::npos;
    return false;
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.compare(close, 3, ") Z") == 0);
}

#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

} // namespace

TEST(PictavoConvert, UsageErrorsExitWith2) {
    for (const char* arguments :
         {"", "-f tiff x.cdr", "--no-such-option x.cdr", "-j 0 x.cdr", "-f png --dpi 0 x.cdr",
          "--background grey x.cdr", "-o - a.cdr b.cdr", "-o - -f xhtml x.cdr", "-o - --json x.cdr"})
        EXPECT_EQ(runConverter(arguments).status, 2) << arguments;
    EXPECT_EQ(runConverter("--help").status, 0);
    const Result version = runConverter("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "pictavo-convert " PICTAVO_VERSION "\n");
}

TEST(PictavoConvert, ReportsEachDrawingAndFailsWhenAnyFailed) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder input, output;
    fs::copy_file(testsupport::corpusFolder() / "sk1project+uniconvertor__c23e98e773.cdr",
                  input / "good.cdr");
    fs::copy_file(testsupport::corpusFolder() / "rizaldihabibie+book_template__cc40fbc554.cdr",
                  input / "two.cdr");
    testsupport::writeFile(input / "bad.cdr", "garbage");

    const Result result =
        runConverter("--json -j 2 -f pdf -o " + quoted(output.path()) + " " + quoted(input.path()));
    EXPECT_EQ(result.status, 1);
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["converted"], 2);
    EXPECT_EQ(report["failed"], 1);
    ASSERT_EQ(report["files"].size(), 3u);
    // Folder inputs come in name order.
    const auto& bad = report["files"][0];
    EXPECT_EQ(bad["status"], "Error");
    EXPECT_EQ(bad["error"], "Unsupported file format!");
    EXPECT_TRUE(bad["output"].is_null());
    const auto& two = report["files"][2];
    EXPECT_EQ(two["status"], "Done");
    EXPECT_EQ(two["pages"], 2);
    EXPECT_EQ(two["output"], (output / "two.pdf").string());
    EXPECT_TRUE(fs::exists(output / "good.pdf"));
    EXPECT_TRUE(fs::exists(output / "two.pdf"));
}

// A drawing that converts without parts of it is still converted, with a warning that says which pages and
// the check in the report; a faithful one and a RIFF drawing (whose one picture is of the whole drawing)
// have none; --no-preview-check leaves the check out, in workers and in process alike.
TEST(PictavoConvert, WarnsOfDrawingsThatLookUnlikeTheirOwnPreviews) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder input;
    fs::copy_file(testsupport::corpusFolder() / "Logo25+muevete__bc12068fdf.cdr", input / "lost.cdr");
    fs::copy_file(testsupport::corpusFolder() / "nav380+vaicon__e80b98095f.cdr", input / "fine.cdr");
    fs::copy_file(testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr", input / "riff.cdr");
    for (const std::string mode : {"", "--no-sandbox "}) {
        SCOPED_TRACE(mode);
        testsupport::ScratchFolder output, unchecked;
        const Result result = runCommand("timeout 120 '" PICTAVO_CONVERT "' " + mode + "--json -o " +
                                         quoted(output.path()) + " " + quoted(input.path()) + " 2>&1");
        EXPECT_EQ(result.status, 0);
        const std::string warning = "pictavo-convert: " + (input / "lost.cdr").string() +
                                    ": page 1 looks only 72% like the drawing's own preview; parts of it "
                                    "could not be read\n";
        ASSERT_EQ(result.out.rfind(warning, 0), 0u) << result.out.substr(0, 2000);
        const auto report = nlohmann::json::parse(result.out.substr(warning.size()));
        EXPECT_EQ(report["converted"], 3);
        const auto& files = report["files"];
        ASSERT_EQ(files.size(), 3u);
        const auto& fine = files[0]["previewCheck"];
        EXPECT_EQ(fine["incompletePages"], nlohmann::json::array());
        ASSERT_EQ(fine["pages"].size(), 2u);
        EXPECT_EQ(fine["pages"][1]["page"], 2);
        EXPECT_GT(fine["pages"][1]["similarity"].get<double>(), 0.93);
        EXPECT_FALSE(fine["pages"][1].contains("reason"));
        const auto& lost = files[1];
        EXPECT_EQ(lost["status"], "Done");
        EXPECT_EQ(lost["previewCheck"]["incompletePages"], nlohmann::json::array({1}));
        EXPECT_NEAR(lost["previewCheck"]["pages"][0]["similarity"].get<double>(), 0.717, 0.005);
        EXPECT_EQ(lost["previewCheck"]["threshold"], 0.93);
        const auto& riff = files[2]["previewCheck"]["pages"][0];
        EXPECT_TRUE(riff["similarity"].is_null());
        EXPECT_EQ(riff["reason"], "no page-area preview");

        const Result skipped =
            runCommand("timeout 120 '" PICTAVO_CONVERT "' " + mode + "--no-preview-check --json -o " +
                       quoted(unchecked.path()) + " " + quoted(input.path()) + " 2>&1");
        EXPECT_EQ(skipped.status, 0);
        const auto without = nlohmann::json::parse(skipped.out);
        for (const auto& file : without["files"])
            EXPECT_TRUE(file["previewCheck"].is_null());
    }
}

// With --area page every PDF page is its drawing page's size, read back as a PDF reader reads it, in
// workers and in process alike; the report says which area the run used.
TEST(PictavoConvert, AreaPageWritesPdfPagesOfThePageSize) {
    EXPECT_EQ(runConverter("--area paper -o /nonexistent x.cdr").status, 2);
    REQUIRE_CORPUS();
    const fs::path drawing = testsupport::corpusFolder() / "rizaldihabibie+book_template__cc40fbc554.cdr";
    auto sizesIn = [](const std::string& text, const std::regex& pattern) {
        std::vector<std::pair<double, double>> sizes;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
             ++it)
            sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        return sizes;
    };
    testsupport::ScratchFolder converted;
    Result result = runConverter("-q -f xhtml -o " + quoted(converted.path()) + " " + quoted(drawing));
    ASSERT_EQ(result.status, 0);
    const auto pageSizes =
        sizesIn(testsupport::readFile(converted / "rizaldihabibie+book_template__cc40fbc554.xhtml"),
                std::regex(R"#(<svg id="svgRoot"[^>]* width="([0-9.]+)" height="([0-9.]+)")#"));
    ASSERT_EQ(pageSizes.size(), 2u);
    const bool pdfinfo = runCommand("command -v pdfinfo >/dev/null").status == 0;

    for (const std::string mode : {"", "--no-sandbox "}) {
        SCOPED_TRACE(mode);
        testsupport::ScratchFolder output;
        result = runConverter(mode + "--json --area page -f pdf --pdf-pages pages -o " +
                              quoted(output.path()) + " " + quoted(drawing));
        ASSERT_EQ(result.status, 0);
        const auto report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report["area"], "page");
        const fs::path pdf = report["files"][0]["output"].get<std::string>();
        const auto sizes =
            pdfinfo ? sizesIn(runCommand("pdfinfo -f 1 -l 99 " + quoted(pdf)).out,
                              std::regex(R"(Page\s+\d+\s+size:\s+([0-9.]+)\s+x\s+([0-9.]+)\s+pts)"))
                    : sizesIn(testsupport::readFile(pdf),
                              std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"));
        ASSERT_EQ(sizes.size(), pageSizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_NEAR(sizes[i].first, pageSizes[i].first, 0.01) << "page " << i + 1;
            EXPECT_NEAR(sizes[i].second, pageSizes[i].second, 0.01) << "page " << i + 1;
        }
    }
    testsupport::ScratchFolder output;
    result = runConverter("--json -o " + quoted(output.path()) + " " + quoted(drawing));
    EXPECT_EQ(nlohmann::json::parse(result.out)["area"], "content");
}

// A reader that crashes fails its own drawing; the run goes on with the others and says so at the end.
TEST(PictavoConvert, AReaderThatCrashesFailsOnlyItsDrawing) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder input, output;
    for (const char* name : {"a.cdr", "b.cdr", "c.cdr"})
        fs::copy_file(testsupport::corpusFolder() / "sk1project+uniconvertor__c23e98e773.cdr", input / name);

    const Result result =
        runCommand("PICTAVO_WORKER_TEST_HOOK=crash:b.cdr timeout 120 '" PICTAVO_CONVERT "' --json -j 2 -o " +
                   quoted(output.path()) + " " + quoted(input.path()) + " 2>/dev/null");
    EXPECT_EQ(result.status, 1);
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["converted"], 2);
    EXPECT_EQ(report["failed"], 1);
    ASSERT_EQ(report["files"].size(), 3u);
    EXPECT_EQ(report["files"][0]["status"], "Done");
    EXPECT_EQ(report["files"][1]["status"], "Error");
    EXPECT_EQ(report["files"][1]["error"],
              "The drawing could not be read: the reader stopped unexpectedly (signal 11)");
    EXPECT_EQ(report["files"][2]["status"], "Done");
    EXPECT_EQ(namesIn(output.path()), (std::vector<std::string>{"a.svg", "c.svg"}));
}

TEST(PictavoConvert, AllConvertedExitsWith0AndLeavesNoTemporaryFiles) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder output, temp;
    const fs::path drawing = testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr";
    const std::string command = "TMPDIR=" + quoted(temp.path()) + " '" + PICTAVO_CONVERT + "' -q -o " +
                                quoted(output.path()) + " " + quoted(drawing) + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_TRUE(fs::exists(output / "lmncafe+greenstar__4bbe1ccc11.svg"));
    // Two images beside the SVG, and nothing left in the temporary folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(output.path()), fs::directory_iterator()), 3);
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(PictavoConvert, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
    testsupport::ScratchFolder folder, output;
    ASSERT_EQ(mkfifo((folder / "pipe.cdr").c_str(), 0644), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket.cdr").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A link is judged by what it points at.
    fs::create_symlink(folder / "pipe.cdr", folder / "link.cdr");

    const std::pair<fs::path, const char*> cases[] = {
        {folder / "pipe.cdr", "Is a named pipe (FIFO), not a drawing"},
        {folder / "link.cdr", "Is a named pipe (FIFO), not a drawing"},
        {folder / "socket.cdr", "Is a socket, not a drawing"},
        {"/dev/null", "Is a character device, not a drawing"},
    };
    std::string arguments = "--json -o " + quoted(output.path());
    for (const auto& [path, error] : cases)
        arguments += " " + quoted(path);
    const Result result = runConverter(arguments);
    close(listening);
    ASSERT_EQ(result.status, 1) << "124 means the converter hung on the pipe";
    const auto report = nlohmann::json::parse(result.out);
    ASSERT_EQ(report["files"].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(report["files"][i]["error"], cases[i].second) << cases[i].first;
    EXPECT_TRUE(fs::is_empty(output.path()));
}

TEST(PictavoConvert, NamesThatAreNotUTF8SurviveTheJsonReport) {
    testsupport::ScratchFolder input, output;
    const std::string garbage = "bad\xff.cdr", folder = "out\xfe";
    testsupport::writeFile(input / garbage, "garbage");
    std::string arguments = "--json -o " + quoted(output / folder) + " " + quoted(input / garbage);
    const std::string drawing = "gr\xfcn.cdr"; // Latin-1
    const bool withCorpus = !testsupport::corpusFolder().empty();
    if (withCorpus) {
        fs::copy_file(testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr", input / drawing);
        arguments += " " + quoted(input / drawing);
    }
    const Result result = runConverter(arguments);
    EXPECT_EQ(result.status, 1);
    const auto report = nlohmann::json::parse(result.out); // throws on text that is not UTF-8
    const auto& bad = report["files"][0];
    EXPECT_EQ(bad["input"], (input / "bad\xEF\xBF\xBD.cdr").string());
    EXPECT_EQ(base64Decoded(bad["inputBytes"]), (input / garbage).string());
    EXPECT_FALSE(bad.contains("outputBytes"));
    if (!withCorpus)
        return;
    const auto& good = report["files"][1];
    EXPECT_EQ(good["status"], "Done");
    const fs::path written = base64Decoded(good["outputBytes"]);
    EXPECT_EQ(written, output / folder / "gr\xfcn.svg");
    EXPECT_TRUE(fs::exists(written));
    ASSERT_EQ(good["otherFilesBytes"].size(), good["otherFiles"].size());
    for (const auto& other : good["otherFilesBytes"])
        EXPECT_TRUE(fs::exists(base64Decoded(other)));
}

TEST(PictavoConvert, AFolderThatCannotBeReadFailsTheRun) {
    SKIP_UNLESS_ANOTHER_USER_REACHES(PICTAVO_CONVERT);
    testsupport::ScratchFolder scratch;
    fs::create_directories(scratch / "top/locked");
    fs::create_directories(scratch / "top/open");
    testsupport::writeFile(scratch / "top/open/bad.cdr", "garbage");
    fs::permissions(scratch / "top/locked", fs::perms::none);
    const struct {
        const char* arguments;
        const char* unreadable;
        std::size_t files;
    } cases[] = {
        {"top/locked", "top/locked", 0},
        // The walk goes on past the folder it cannot read.
        {"-r top", "top/locked", 1},
    };
    for (const auto& c : cases) {
        const bool ok = testsupport::runUnprivileged([&] {
            const Result result =
                runCommand("cd " + quoted(scratch.path()) + " && '" PICTAVO_CONVERT "' --json -o out " +
                           c.arguments + " 2>/dev/null");
            const auto report = nlohmann::json::parse(result.out, nullptr, false);
            return result.status == 1 && !report.is_discarded() && report["files"].size() == c.files &&
                   report["unreadableFolders"].size() == 1 &&
                   report["unreadableFolders"][0]["folder"] == c.unreadable &&
                   report["unreadableFolders"][0]["error"] == "Cannot read the folder: Permission denied";
        });
        EXPECT_TRUE(ok) << c.arguments;
    }
}

TEST(PictavoConvert, MakesAMissingOutputFolderWithItsParents) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "bad.cdr", "garbage");
    testsupport::writeFile(scratch / "file", "");
    EXPECT_EQ(runConverter("-q -o " + quoted(scratch / "a/b/c/") + " " + quoted(scratch / "bad.cdr")).status,
              1);
    EXPECT_TRUE(fs::is_directory(scratch / "a/b/c"));
    // A file in the way: nothing to convert into.
    EXPECT_EQ(runConverter("-q -o " + quoted(scratch / "file/x") + " " + quoted(scratch / "bad.cdr")).status,
              1);
}

// A small file system of its own for the output, in a private mount namespace
// (no privileges needed where user namespaces are allowed).
TEST(PictavoConvert, AFullDiskLeavesNoFileOfTheDrawing) {
    REQUIRE_CORPUS();
    if (std::system("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (unshare -rm failed)";
    const fs::path drawing = testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr";
    testsupport::ScratchFolder whole, mountPoint, scratch;
    ASSERT_EQ(runConverter("-q -o " + quoted(whole.path()) + " " + quoted(drawing)).status, 0);
    auto pages = [](std::uintmax_t bytes) { return (bytes + 4095) / 4096; };
    std::uintmax_t imagePages = 0, svgPages = 0;
    for (const auto& entry : fs::directory_iterator(whole.path()))
        (entry.path().extension() == ".svg" ? svgPages : imagePages) += pages(entry.file_size());
    ASSERT_GT(imagePages, 2u);

    const struct {
        std::uintmax_t pages;
        const char* error; // how the error text starts; empty when it fits
    } cases[] = {
        {1, "Cannot write"},
        {imagePages - 1, "Cannot write"}, // one image in, the next one fails
        {imagePages + svgPages - 1, "Cannot write"},
        {imagePages + svgPages + 4, ""},
    };
    for (const auto& c : cases) {
        const fs::path listing = scratch / "listing";
        const Result result =
            runCommand("unshare -rm sh -c 'mount -t tmpfs -o size=" + std::to_string(c.pages * 4) +
                       "k tmpfs \"$0\" && timeout 120 \"$1\" --json -o \"$0\" \"$2\"; s=$?; ls -A \"$0\" > "
                       "\"$3\"; exit $s' " +
                       quoted(mountPoint.path()) + " '" PICTAVO_CONVERT "' " + quoted(drawing) + " " +
                       quoted(listing) + " 2>/dev/null");
        const auto report = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << c.pages;
        const auto& file = report["files"][0];
        const std::string listed = testsupport::readFile(listing);
        if (*c.error) {
            EXPECT_EQ(result.status, 1) << c.pages;
            EXPECT_TRUE(file["error"].get<std::string>().starts_with(c.error)) << file["error"];
            EXPECT_EQ(listed, "") << c.pages << " pages: " << file["error"];
        } else {
            EXPECT_EQ(result.status, 0) << file["error"];
            EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 3) << listed;
        }
    }
}

// Runs the converter in the background over the whole corpus and stops it
// with a signal once its first output is out.
TEST(PictavoConvert, AStopSignalRemovesWhatTheRunHasNotFinished) {
    REQUIRE_CORPUS();
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        testsupport::ScratchFolder output, temp;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("TMPDIR", temp.path().c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl(PICTAVO_CONVERT, PICTAVO_CONVERT, "-q", "-j", "2", "-o", output.path().c_str(),
                  testsupport::corpusFolder().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto anySVG = [&] {
            for (const auto& entry : fs::directory_iterator(output.path()))
                if (entry.path().extension() == ".svg")
                    return true;
            return false;
        };
        while (!anySVG() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(child, signal);
        int waitStatus = 0;
        waitpid(child, &waitStatus, 0);
        ASSERT_TRUE(WIFEXITED(waitStatus));
        EXPECT_EQ(WEXITSTATUS(waitStatus), status);

        EXPECT_TRUE(fs::is_empty(temp.path())) << "the image store's folder is left: " << [&] {
            std::string left;
            for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
                left += entry.path().string() + " ";
            return left;
        }();
        // What is left is whole SVG files and the images they use, nothing else.
        std::string svgTexts;
        std::vector<std::string> images;
        for (const auto& name : namesIn(output.path())) {
            EXPECT_FALSE(name.starts_with(".pictavo-")) << name;
            if (name.ends_with(".svg")) {
                const std::string text = testsupport::readFile(output / name);
                EXPECT_TRUE(testsupport::isWellFormedXML(text)) << name;
                svgTexts += text;
            } else {
                images.push_back(name);
            }
        }
        for (const auto& image : images)
            EXPECT_NE(svgTexts.find(image), std::string::npos) << image << " belongs to no finished drawing";
    }
}

// The recipe for many hosts, on this machine alone.
TEST(PictavoConvert, ConvertManySpreadsTheCorpusAndMergesTheReports) {
    REQUIRE_CORPUS();
    if (std::system("command -v parallel >/dev/null && command -v jq >/dev/null") != 0)
        GTEST_SKIP() << "GNU parallel or jq is not installed (scripts/install-deps.sh installs them)";
    testsupport::ScratchFolder output;
    std::multiset<std::string> drawings;
    for (const auto& entry : fs::directory_iterator(testsupport::corpusFolder()))
        if (entry.is_regular_file() && entry.path().extension() == ".cdr")
            drawings.insert(fs::weakly_canonical(entry.path()).string());

    const Result result =
        runCommand("'" PICTAVO_CONVERT_MANY "' -S : -n 5 -p '" PICTAVO_CONVERT "' -o " +
                   quoted(output / "out") + " " + quoted(testsupport::corpusFolder()) + " 2>/dev/null");
    const auto report = nlohmann::json::parse(result.out);
    std::multiset<std::string> reported, outputs;
    for (const auto& file : report["files"]) {
        reported.insert(fs::weakly_canonical(file["input"].get<std::string>()).string());
        if (file["status"] == "Done") {
            EXPECT_TRUE(fs::exists(file["output"].get<std::string>())) << file["input"];
            outputs.insert(file["output"].get<std::string>());
        }
    }
    EXPECT_EQ(reported, drawings); // each drawing once, none missing
    EXPECT_EQ(report["area"], "content");
    EXPECT_EQ(report["converted"], outputs.size());
    EXPECT_EQ(result.status, report["failed"] == 0 ? 0 : 1);
    // Converted exactly once: no second output of any drawing (Logo_1.svg ...).
    std::size_t svgFiles = 0;
    for (const auto& name : namesIn(output / "out"))
        svgFiles += name.ends_with(".svg");
    EXPECT_EQ(svgFiles, outputs.size());
}

TEST(PictavoConvert, StandardOutputCarriesTheOneFileAndNothingElse) {
    REQUIRE_CORPUS();
    const fs::path onePage = testsupport::corpusFolder() / "Belyayev+myFolio__9182d73475.cdr";
    const fs::path twoPages = testsupport::corpusFolder() / "rizaldihabibie+book_template__cc40fbc554.cdr";
    const fs::path withImages = testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr";
    const struct {
        std::string arguments;
        int status;
        std::string start; // of standard output
    } cases[] = {
        {"-f svg -o - " + quoted(onePage), 0, "<?xml"},
        {"-f svg --embed-images -o - " + quoted(withImages), 0, "<?xml"},
        {"-f pdf -o - " + quoted(twoPages), 0, "%PDF-"},
        {"-f png --dpi 30 -o - " + quoted(onePage), 0, "\x89PNG"},
        // Images cannot travel beside a stream; a page set is not one PNG.
        {"-f svg -o - " + quoted(withImages), 1, ""},
        {"-f png -o - " + quoted(twoPages), 1, ""},
    };
    // In a worker, and in this process with the converter module.
    for (const std::string mode : {"", "--no-sandbox "})
        for (const auto& c : cases) {
            const Result result = runConverter(mode + c.arguments);
            EXPECT_EQ(result.status, c.status) << mode << c.arguments;
            if (c.start.empty())
                EXPECT_TRUE(result.out.empty()) << mode << c.arguments;
            else
                EXPECT_EQ(result.out.substr(0, c.start.size()), c.start) << mode << c.arguments;
        }
    const Result svg = runConverter("-f svg --embed-images -o - " + quoted(withImages));
    EXPECT_TRUE(testsupport::isWellFormedXML(svg.out));
    EXPECT_EQ(svg.out.find("file:"), std::string::npos);
}

// The converter and the render libraries are loaded by the workers, and by pictavo-convert itself only for
// --no-sandbox: its own start stays short.
TEST(PictavoConvert, StartsWithoutTheConverterLibraries) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder output;
    const fs::path drawing = testsupport::corpusFolder() / "sk1project+uniconvertor__c23e98e773.cdr";
    // The dynamic loader's trace of pictavo-convert alone (the first process in it), not of its workers.
    const auto librariesOf = [&](const std::string& arguments) {
        const std::string trace = runCommand("LD_DEBUG=libs '" + std::string(PICTAVO_CONVERT) + "' " +
                                             arguments + " 2>&1 >/dev/null")
                                      .out;
        std::istringstream lines(trace);
        std::string line, own, prefix;
        while (std::getline(lines, line)) {
            const std::string pid = line.substr(0, line.find(':'));
            if (prefix.empty())
                prefix = pid;
            if (pid == prefix)
                own += line + "\n";
        }
        return own;
    };
    // libcdr is inside the in-process module (our own build, linked statically): never the system's.
    const char* const heavy[] = {"pictavo-in-process.so", "librevenge-0.0.so", "librsvg-2.so", "libcairo.so",
                                 "libpango-1.0.so"};
    const std::string light = librariesOf("-q -o " + quoted(output.path()) + " " + quoted(drawing));
    ASSERT_NE(light.find("libc.so"), std::string::npos) << "no trace of the dynamic loader";
    for (const char* library : heavy)
        EXPECT_EQ(light.find(library), std::string::npos) << library;
    EXPECT_TRUE(fs::exists(output / "sk1project+uniconvertor__c23e98e773.svg"));
    const std::string unsafe =
        librariesOf("--no-sandbox -q -o " + quoted(output.path()) + " " + quoted(drawing));
    for (const char* library : heavy)
        EXPECT_NE(unsafe.find(library), std::string::npos) << library;
    EXPECT_EQ(unsafe.find("libcdr"), std::string::npos) << "the system's libcdr was loaded";
}

// --no-sandbox writes what the workers write: the same files, and its image store goes with the run.
// Every drawing of the corpus, in every output format, in workers behind their system call filter: none
// needs a call the filter refuses (which would name it on standard error and fail the drawing); only the
// two drawings libcdr cannot parse fail. On a kernel without Landlock or user namespaces (hidden by the
// test's own filter) a drawing with bitmaps still converts.
TEST(PictavoConvert, TheSandboxRefusesNothingTheCorpusNeeds) {
    REQUIRE_CORPUS();
    const std::set<std::string> unparsable{"A-coldnoodles+seastone-software-pic__9a57df14de.cdr",
                                           "Davron775+corolDrow__fd1588d131.cdr"};
    for (const std::string format : {"svg", "pdf", "png", "xhtml"}) {
        SCOPED_TRACE(format);
        testsupport::ScratchFolder output, temp;
        const Result result = runCommand("TMPDIR=" + quoted(temp.path()) + " '" + PICTAVO_CONVERT +
                                         "' -q -j 4 -f " + format + " -o " + quoted(output.path()) + " " +
                                         quoted(testsupport::corpusFolder()) + " 2>&1 >/dev/null");
        EXPECT_EQ(result.out.find("refuse"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("(signal "), std::string::npos) << result.out;
        std::set<std::string> failed;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(".cdr: ");
                at != std::string::npos && line.find("like the drawing's own preview") == std::string::npos)
                failed.insert(fs::path(line.substr(0, at + 4)).filename().string());
        EXPECT_EQ(failed, unparsable) << result.out;
    }
    const fs::path drawing = testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr";
    for (const testsupport::HiddenKernelFeatures hidden :
         {testsupport::HiddenKernelFeatures{.landlock = true},
          testsupport::HiddenKernelFeatures{.userNamespaces = true},
          testsupport::HiddenKernelFeatures{.landlock = true, .userNamespaces = true}})
        for (const std::string format : {"pdf", "xhtml"}) {
            SCOPED_TRACE(format + (hidden.landlock ? " without Landlock" : "") +
                         (hidden.userNamespaces ? " without namespaces" : ""));
            testsupport::ScratchFolder output, temp;
            EXPECT_EQ(testsupport::runOnKernelWithout("TMPDIR=" + quoted(temp.path()) + " timeout 120 '" +
                                                          PICTAVO_CONVERT + "' -q -f " + format + " -o " +
                                                          quoted(output.path()) + " " + quoted(drawing),
                                                      hidden),
                      0);
            EXPECT_TRUE(fs::exists(output / ("lmncafe+greenstar__4bbe1ccc11." + format)));
        }
}

TEST(PictavoConvert, WithoutTheSandboxTheSameFilesComeOut) {
    REQUIRE_CORPUS();
    const fs::path drawing = testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr";
    for (const std::string format : {"svg", "pdf", "xhtml"}) {
        SCOPED_TRACE(format);
        testsupport::ScratchFolder inWorkers, inProcess, temp;
        for (const auto& [mode, output] :
             {std::pair{std::string(), &inWorkers}, std::pair{std::string("--no-sandbox "), &inProcess}}) {
            const Result result =
                runCommand("TMPDIR=" + quoted(temp.path()) + " '" + PICTAVO_CONVERT + "' " + mode + "-q -f " +
                           format + " -o " + quoted(output->path()) + " " + quoted(drawing) + " 2>/dev/null");
            EXPECT_EQ(result.status, 0) << mode;
            EXPECT_TRUE(fs::is_empty(temp.path())) << mode << "the image store's folder is left";
        }
        const auto names = namesIn(inWorkers.path());
        ASSERT_EQ(namesIn(inProcess.path()).size(), names.size());
        const std::string main = "lmncafe+greenstar__4bbe1ccc11." + format;
        EXPECT_NE(std::find(names.begin(), names.end(), main), names.end());
        EXPECT_EQ(fs::file_size(inProcess / main) > 0, fs::file_size(inWorkers / main) > 0);
    }
}

// A run that is killed outright (no clean-up of its own) still ends its workers: the fork server sees it
// go and ends, and what it forked (the worker, a spare) ends with the server.

namespace {

// Starts pictavo-convert on the corpus drawing name (whose worker the test hook hangs), and after it on
// the corpus drawing `then` when given, into output with temp as its TMPDIR and standard error thrown
// away. The run's process id, or -1.
pid_t startHungRun(const char* name, const testsupport::ScratchFolder& output,
                   const testsupport::ScratchFolder& temp, const char* then = nullptr) {
    const std::string first = (testsupport::corpusFolder() / name).string();
    const std::string second = then ? (testsupport::corpusFolder() / then).string() : std::string();
    const pid_t run = fork();
    if (run == 0) {
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("PICTAVO_WORKER_TEST_HOOK", (std::string("hang:") + name).c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(PICTAVO_CONVERT, PICTAVO_CONVERT, "-q", "--time-limit", "600", "-o", output.path().c_str(),
              first.c_str(), then ? second.c_str() : static_cast<char*>(nullptr),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

} // namespace

TEST(PictavoConvert, AKilledRunLeavesNoWorkerBehind) {
    REQUIRE_CORPUS();
    // A killed run cannot take its image store's folder away: it goes with the scratch folder.
    testsupport::ScratchFolder output, temp;
    const char* const name = "sk1project+uniconvertor__c23e98e773.cdr";
    // Two drawings, so that the run has a fork server.
    const pid_t run = startHungRun(name, output, temp, "Belyayev+myFolio__9182d73475.cdr");
    ASSERT_GE(run, 0);
    // The fork server and what it forked, once the hung worker among them is in its sandbox.
    std::vector<pid_t> processes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool hung = false;
    while (!hung && std::chrono::steady_clock::now() < deadline) {
        processes = childrenOf(run);
        for (const pid_t server : childrenOf(run))
            for (const pid_t child : childrenOf(server)) {
                processes.push_back(child);
                hung = hung || isSandboxed(child);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(run, SIGKILL);
    waitpid(run, nullptr, 0);
    ASSERT_TRUE(hung) << "no worker of a fork server was seen";
    const auto ended = [&] { return std::all_of(processes.begin(), processes.end(), hasEnded); };
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended() && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended());
}

// The hidden folders a killed run leaves in an output folder, and its image store in the temporary
// folder, are taken away by the next run that finds them; while their run still runs they stay.
TEST(PictavoConvert, TheNextRunReclaimsWhatAKilledRunLeft) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder output, temp;
    const char* const name = "sk1project+uniconvertor__c23e98e773.cdr";
    const fs::path other = testsupport::corpusFolder() / "Belyayev+myFolio__9182d73475.cdr";
    const auto leftovers = [&] {
        std::vector<std::string> names;
        for (const fs::path folder : {output.path(), temp.path()})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().find("pictavo-") != std::string::npos)
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const pid_t run = startHungRun(name, output, temp);
    ASSERT_GE(run, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (leftovers().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> left = leftovers();

    const std::string again = "TMPDIR=" + quoted(temp.path()) + " timeout 120 '" + PICTAVO_CONVERT +
                              "' -q -o " + quoted(output.path()) + " " + quoted(other) + " 2>/dev/null";
    const int whileRunning = runCommand(again).status;
    const std::vector<std::string> stayed = leftovers();
    kill(run, SIGKILL);
    waitpid(run, nullptr, 0);
    ASSERT_EQ(left.size(), 2u) << "the hung run made no hidden folder and store";
    EXPECT_EQ(whileRunning, 0);
    EXPECT_EQ(stayed, left) << "a running run's folders were taken";

    EXPECT_EQ(runCommand(again).status, 0);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(output / "Belyayev+myFolio__9182d73475.svg"));
}

// What the process that converts a drawing has mapped, by output: the outputs that paint nothing never
// load the renderer (librsvg, pango, cairo and its font back ends, fontconfig), in a worker started on its
// own, in one forked by the fork server, and in this process with --no-sandbox; the painting ones do.
// gdk-pixbuf comes with librsvg, and is otherwise opened only for a drawing with bitmaps (this one has
// none).
TEST(PictavoConvert, OnlyOutputsThatPaintLoadTheRenderer) {
    REQUIRE_CORPUS();
    const std::string name = "guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr";
    const fs::path drawing = testsupport::corpusFolder() / name;
    const fs::path other = testsupport::corpusFolder() / "sk1project+uniconvertor__c23e98e773.cdr";
    const char* const renderer[] = {"librsvg-2.so", "libpango-1.0.so",  "libpangocairo-1.0.so",
                                    "libcairo.so",  "libfontconfig.so", "libgdk_pixbuf-2.0.so"};
    const struct {
        const char* arguments;
        bool paints;
    } outputs[] = {
        {"-f xhtml", false}, {"-f svg --area page", false}, {"-f svg", true}, {"-f pdf", true},
        {"-f png", true},
    };
    // The worker lists what it mapped once its export is done (a test hook); --no-sandbox leaves the
    // dynamic loader's trace of this process.
    const struct {
        const char* name;
        std::string prefix;
        std::string inputs;
    } modes[] = {
        {"worker started on its own", "PICTAVO_WORKER_TEST_HOOK=maps:" + name + " ", quoted(drawing)},
        {"worker forked by the fork server", "PICTAVO_WORKER_TEST_HOOK=maps:" + name + " ",
         quoted(drawing) + " " + quoted(other)},
        {"--no-sandbox", "LD_DEBUG=libs ", quoted(drawing)},
    };
    for (const auto& mode : modes)
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::string(mode.name) + ", " + output.arguments);
            testsupport::ScratchFolder folder;
            const bool unsafe = std::string(mode.name) == "--no-sandbox";
            const Result result =
                runCommand(mode.prefix + "timeout 120 '" + PICTAVO_CONVERT + "' " +
                           (unsafe ? "--no-sandbox " : "") + "-q " + output.arguments + " -o " +
                           quoted(folder.path()) + " " + mode.inputs + " 2>&1 >/dev/null");
            ASSERT_EQ(result.status, 0) << result.out.substr(0, 2000);
            std::string mapped;
            std::istringstream lines(result.out);
            for (std::string line; std::getline(lines, line);)
                if (unsafe ? line.find("calling init:") != std::string::npos
                           : line.starts_with("pictavo-worker: mapped "))
                    mapped += line + "\n";
            ASSERT_NE(mapped.find("libc.so"), std::string::npos) << "nothing reported what was mapped";
            for (const char* library : renderer)
                EXPECT_EQ(mapped.find(library) != std::string::npos, output.paints) << library;
        }
}

// An output that paints nothing loads the renderer for the check when the drawing has pictures of its
// pages to compare with (the RIFF drawing above has none), and not when the check is left out.
TEST(PictavoConvert, TheCheckAloneLoadsTheRendererOnlyForDrawingsWithPagePreviews) {
    REQUIRE_CORPUS();
    const std::string name = "nav380+vaicon__e80b98095f.cdr";
    const fs::path drawing = testsupport::corpusFolder() / name;
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check);
        testsupport::ScratchFolder folder;
        const Result result =
            runCommand("PICTAVO_WORKER_TEST_HOOK=maps:" + name + " timeout 120 '" + PICTAVO_CONVERT +
                       "' -q -f xhtml " + (check ? "" : "--no-preview-check ") + "-o " +
                       quoted(folder.path()) + " " + quoted(drawing) + " 2>&1 >/dev/null");
        ASSERT_EQ(result.status, 0) << result.out.substr(0, 2000);
        ASSERT_NE(result.out.find("pictavo-worker: mapped "), std::string::npos);
        EXPECT_EQ(result.out.find("librsvg-2.so") != std::string::npos, check);
    }
}

// A worker that finds out only after parsing that it needs the renderer (a page-framed SVG whose page states
// no size) loads it inside its sandbox, and paints exactly what one that loaded it before does.
TEST(PictavoConvert, AWorkerLoadsTheRendererInsideItsSandboxWhenItMustMeasure) {
    REQUIRE_CORPUS();
    const std::string name = "guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr";
    const fs::path drawing = testsupport::corpusFolder() / name;
    testsupport::ScratchFolder early, late;
    const std::string png = "guptavinay021-source+dewansh-misthra-security__44f32fdee9.png";
    ASSERT_EQ(runConverter("-q -f png -o " + quoted(early.path()) + " " + quoted(drawing)).status, 0);
    const Result result =
        runCommand("PICTAVO_WORKER_TEST_HOOK=late-renderer:" + name + " timeout 120 '" + PICTAVO_CONVERT +
                   "' -q -f png -o " + quoted(late.path()) + " " + quoted(drawing) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(testsupport::readFile(late / png), testsupport::readFile(early / png));
}

// libcdr hands over some path points of this drawing from memory it never wrote: whatever was there before
// (other heap contents, another output folder's name, a MALLOC_PERTURB_) must not change a byte of what is
// written, in a worker started on its own, in ones forked by the fork server, or with --no-sandbox.
TEST(PictavoConvert, HeapContentsDoNotChangeTheOutput) {
    REQUIRE_CORPUS();
    const std::string name = "oneight2+uniga__416184be24";
    const fs::path drawing = testsupport::corpusFolder() / (name + ".cdr");
    const struct {
        const char* how;
        const char* options;
        int copies; // two drawings give the run a fork server
    } modes[] = {{"worker", "", 1}, {"forked worker", "-j 1 ", 2}, {"no sandbox", "--no-sandbox ", 1}};
    const std::string folderNames[] = {"o", std::string(40, 'm'), std::string(150, 'l')};
    testsupport::ScratchFolder scratch;
    std::string expected;
    int run = 0;
    for (const char* perturb : {"0", "1", "77", "170", "255"})
        for (const auto& mode : modes) {
            const fs::path output = scratch / folderNames[run % 3] / std::to_string(run);
            ++run;
            SCOPED_TRACE(std::string(mode.how) + ", MALLOC_PERTURB_=" + perturb + ", into " +
                         output.string());
            std::string inputs;
            for (int i = 0; i < mode.copies; ++i)
                inputs += " " + quoted(drawing);
            const Result result = runCommand(std::string("MALLOC_PERTURB_=") + perturb + " timeout 120 '" +
                                             PICTAVO_CONVERT + "' " + mode.options + "-q -f xhtml -o " +
                                             quoted(output) + inputs + " 2>/dev/null");
            ASSERT_EQ(result.status, 0);
            for (int i = 0; i < mode.copies; ++i) {
                const std::string text =
                    testsupport::readFile(output / (name + (i ? "_" + std::to_string(i) : "") + ".xhtml"));
                ASSERT_FALSE(text.empty());
                if (expected.empty())
                    expected = text;
                EXPECT_TRUE(text == expected) << "copy " << i << " differs";
            }
        }
}

namespace {

struct Ended {
    int status = -1;       // exit status, or -1 when killed by a signal
    std::string errorText; // what it wrote on standard error
};

// Runs the converter with its standard output into a pipe of one page, of which only the first bytes are
// read before the pipe is closed, as `| head -c 10` does.
Ended runIntoPipeClosedAfter(const std::vector<std::string>& arguments, const fs::path& temp,
                             const fs::path& errorFile, std::size_t bytes) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096); // any output longer than this meets the closed pipe
    const pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", temp.c_str(), 1);
        dup2(pipeFds[1], STDOUT_FILENO);
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(error, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(PICTAVO_CONVERT)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(PICTAVO_CONVERT, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string head(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = read(pipeFds[0], head.data() + got, bytes - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(pipeFds[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    return {WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1, testsupport::readFile(errorFile)};
}

} // namespace

TEST(PictavoConvert, StandardOutputClosedEarlyIsAnErrorThatLeavesNothingBehind) {
    REQUIRE_CORPUS();
    const std::string withImages =
        (testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr").string();
    const std::string onePage = (testsupport::corpusFolder() / "Belyayev+myFolio__9182d73475.cdr").string();
    const std::vector<std::vector<std::string>> cases = {
        {"-f", "pdf", "-o", "-", withImages},
        {"-f", "png", "-o", "-", onePage},
        {"-f", "svg", "--embed-images", "-o", "-", withImages},
    };
    testsupport::ScratchFolder scratch;
    for (const bool sandbox : {true, false})
        for (auto arguments : cases) {
            if (!sandbox)
                arguments.insert(arguments.begin(), "--no-sandbox");
            const std::string shown =
                std::accumulate(arguments.begin(), arguments.end(), std::string(),
                                [](std::string a, const std::string& b) { return a + b + " "; });
            testsupport::ScratchFolder temp;
            const Ended ended = runIntoPipeClosedAfter(arguments, temp.path(), scratch / "stderr", 10);
            EXPECT_EQ(ended.status, 1) << shown << ended.errorText;
            EXPECT_NE(ended.errorText.find("standard output was closed"), std::string::npos)
                << shown << ended.errorText;
            EXPECT_TRUE(fs::is_empty(temp.path())) << shown << "the image store's folder is left";
        }
}

// The converter waits for every process it started (workers, fork servers and their spares) before it
// exits: run under a subreaper, nothing of it is left to be reaped by another.
TEST(PictavoConvert, NoChildOfARunOutlivesIt) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder output;
    const fs::path corpus = testsupport::corpusFolder();
    const std::vector<std::string> drawings = {
        (corpus / "Belyayev+myFolio__9182d73475.cdr").string(),
        (corpus / "rizaldihabibie+book_template__cc40fbc554.cdr").string(),
        (corpus / "lmncafe+greenstar__4bbe1ccc11.cdr").string()};
    for (const char* format : {"pdf", "xhtml"}) {
        const pid_t reaper = fork();
        ASSERT_GE(reaper, 0);
        if (reaper == 0) {
            // Orphans of the converter come here: whatever it did not reap shows among this one's children.
            prctl(PR_SET_CHILD_SUBREAPER, 1);
            const pid_t converter = fork();
            if (converter == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDERR_FILENO);
                execl(PICTAVO_CONVERT, PICTAVO_CONVERT, "-q", "-j", "2", "-f", format, "-o",
                      output.path().c_str(), drawings[0].c_str(), drawings[1].c_str(), drawings[2].c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            int converted = 0;
            waitpid(converter, &converted, 0);
            const std::size_t left = childrenOf(getpid()).size();
            _exit(!WIFEXITED(converted) || WEXITSTATUS(converted) != 0
                      ? 100
                      : static_cast<int>(std::min<std::size_t>(left, 99)));
        }
        int waitStatus = 0;
        waitpid(reaper, &waitStatus, 0);
        ASSERT_TRUE(WIFEXITED(waitStatus));
        EXPECT_NE(WEXITSTATUS(waitStatus), 100) << format << ": the run failed";
        EXPECT_EQ(WEXITSTATUS(waitStatus), 0) << format << ": processes of the run left behind";
    }
}

TEST(PictavoConvert, AReportThatCannotBeWrittenFailsTheRun) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "bad.cdr", "garbage");
    for (const char* redirection : {"> /dev/full", ">&-"}) {
        const Result result =
            runCommand("'" PICTAVO_CONVERT "' --json -o " + quoted(scratch / "out") + " " +
                       quoted(scratch / "bad.cdr") + " " + redirection + " 2>" + quoted(scratch / "stderr"));
        EXPECT_EQ(result.status, 1) << redirection;
        EXPECT_NE(testsupport::readFile(scratch / "stderr").find("cannot write the report"),
                  std::string::npos)
            << redirection;
    }
    // The same run with somewhere to write the report: only the drawing fails.
    testsupport::ScratchFolder good;
    testsupport::writeFile(good / "bad.cdr", "garbage");
    const Result written = runConverter("--json -o " + quoted(good / "out") + " " + quoted(good / "bad.cdr"));
    EXPECT_EQ(written.status, 1);
    EXPECT_FALSE(nlohmann::json::parse(written.out, nullptr, false).is_discarded());
}

TEST(PictavoConvert, TheReportListsFoldersWithoutDrawings) {
    testsupport::ScratchFolder scratch;
    const std::string notUTF8 = "empty\xff";
    fs::create_directories(scratch / "empty");
    fs::create_directories(scratch / notUTF8);
    testsupport::writeFile(scratch / "empty/notes.txt", "not a drawing");
    const Result result = runConverter("--json -o " + quoted(scratch / "out") + " " +
                                       quoted(scratch / "empty") + " " + quoted(scratch / notUTF8));
    EXPECT_EQ(result.status, 0); // nothing failed
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["files"].size(), 0u);
    ASSERT_EQ(report["emptyFolders"].size(), 2u);
    EXPECT_EQ(report["emptyFolders"][0]["folder"], (scratch / "empty").string());
    EXPECT_FALSE(report["emptyFolders"][0].contains("folderBytes"));
    EXPECT_EQ(report["emptyFolders"][1]["folder"], (scratch / "empty\xEF\xBF\xBD").string());
    EXPECT_EQ(base64Decoded(report["emptyFolders"][1]["folderBytes"]), (scratch / notUTF8).string());
}

// Short of file descriptors (many drawings at once under a low limit), drawings fail for that reason and
// say so; a good drawing is never called a file of an unsupported format.
TEST(PictavoConvert, RunningOutOfDescriptorsIsNeverABadFile) {
    REQUIRE_CORPUS();
#if PICTAVO_SANITIZE
    // The sanitizers' runtime needs descriptors of its own to check memory (a pipe per check of a dynamic
    // type): out of descriptors it reports valid objects as invalid.
    GTEST_SKIP() << "not in a sanitizer build: its runtime fails without descriptors";
#endif
    testsupport::ScratchFolder input, output;
    for (int i = 0; i < 40; ++i)
        fs::copy_file(testsupport::corpusFolder() / "Belyayev+myFolio__9182d73475.cdr",
                      input / ("d" + std::to_string(i) + ".cdr"));
    const fs::path reportFile = output / "report.json";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        const int report = open(reportFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(report, STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(PICTAVO_CONVERT, PICTAVO_CONVERT, "--json", "-f", "xhtml", "-j", "32", "-o",
              (output / "out").c_str(), input.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    ASSERT_TRUE(WIFEXITED(waitStatus));
    const auto report = nlohmann::json::parse(testsupport::readFile(reportFile));
    ASSERT_EQ(report["files"].size(), 40u);
    for (const auto& file : report["files"]) {
        if (file["status"] == "Done")
            continue;
        const std::string error = file["error"];
        EXPECT_NE(error, "Unsupported file format!") << file["input"];
        // Most say so; a worker that ran out part-way through setting up its channel is ended by its parent
        // and reported as stopped, which is still no verdict on the file.
        EXPECT_TRUE(error.starts_with("Out of file descriptors") ||
                    error.find("the reader stopped unexpectedly") != std::string::npos)
            << file["input"] << ": " << error;
    }
}

// A limit is named in the unit that shows it, however small.
TEST(PictavoConvert, ATimeLimitBelowASecondIsNamedAsItIs) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder output;
    const Result result =
        runConverter("--json --time-limit 0.001 -o " + quoted(output.path()) + " " +
                     quoted(testsupport::corpusFolder() / "Banisaputra+comprof__56475d31f7.cdr"));
    EXPECT_EQ(result.status, 1);
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["files"][0]["error"], "The drawing could not be read: took longer than 0.001 s");
}

// A name, like a worker's words, reaches the terminal without the control characters a terminal acts on,
// into a folder and onto standard output alike.
TEST(PictavoConvert, ErrorsReachTheTerminalWithoutControlCharacters) {
    testsupport::ScratchFolder input, output;
    const std::string name = "bad\x1b]0;owned\x07\x1b[2J.cdr";
    testsupport::writeFile(input / name, "garbage");
    for (const std::string& to : {quoted(output.path()), std::string("-")}) {
        SCOPED_TRACE(to);
        const Result result = runCommand(std::string("timeout 120 '") + PICTAVO_CONVERT + "' -o " + to + " " +
                                         quoted(input / name) + " 2>&1 >/dev/null");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find("bad?]0;owned??[2J.cdr: Unsupported file format!"), std::string::npos)
            << result.out;
        EXPECT_EQ(result.out.find_first_of("\x1b\x07"), std::string::npos);
    }
}

// The report names each family the converted drawing sets text in, what this machine draws it with and
// how near that comes; from a worker's PDF as from an XHTML in process, and -v prints the same.
TEST(PictavoConvert, ReportsTheFontsOfEachDrawing) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder input;
    fs::copy_file(testsupport::corpusFolder() / "VilkovSergey+3_CorelDRAW_2__96bf2ada29.cdr",
                  input / "text.cdr");
    fs::copy_file(testsupport::corpusFolder() / "sk1project+uniconvertor__c23e98e773.cdr",
                  input / "shapes.cdr");
    const std::set<std::string> matches{"exact", "metric", "similar", "fallback"};
    nlohmann::json first;
    for (const std::string mode : {"-f pdf ", "--no-sandbox -f xhtml "}) {
        SCOPED_TRACE(mode);
        testsupport::ScratchFolder output;
        const Result result = runConverter(mode + "--no-preview-check --json -o " + quoted(output.path()) +
                                           " " + quoted(input.path()));
        ASSERT_EQ(result.status, 0) << result.out.substr(0, 2000);
        const auto report = nlohmann::json::parse(result.out);
        const auto& shapes = report["files"][0];
        EXPECT_EQ(shapes["fonts"], nlohmann::json::array());
        const auto& fonts = report["files"][1]["fonts"];
        ASSERT_EQ(fonts.size(), 3u) << fonts.dump();
        EXPECT_EQ(fonts[0]["family"], "Century Gothic");
        EXPECT_EQ(fonts[1]["family"], "Lobster");
        EXPECT_EQ(fonts[2]["family"], "Monotype Corsiva");
        for (const auto& font : fonts) {
            EXPECT_FALSE(font["drawnWith"].get<std::string>().empty()) << font.dump();
            EXPECT_TRUE(matches.count(font["match"].get<std::string>())) << font.dump();
        }
        if (first.is_null())
            first = fonts;
        EXPECT_EQ(fonts, first);
    }
    testsupport::ScratchFolder output;
    const Result verbose = runCommand("timeout 120 '" PICTAVO_CONVERT "' -v --no-preview-check -f xhtml -o " +
                                      quoted(output.path()) + " " + quoted(input / "text.cdr") + " 2>&1");
    ASSERT_EQ(verbose.status, 0);
    const std::string line =
        "pictavo-convert: " + (input / "text.cdr").string() + ": font \"Century Gothic\" drawn with " +
        first[0]["drawnWith"].get<std::string>() + " (" + first[0]["match"].get<std::string>() + ")\n";
    EXPECT_NE(verbose.out.find(line), std::string::npos) << verbose.out.substr(0, 4000);
}
