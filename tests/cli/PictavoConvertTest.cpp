// pictavo-convert as a user runs it: exit statuses, outputs, the JSON report.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
};

// Runs the converter with the given arguments (already shell-quoted) and captures standard output.
Result runConverter(const std::string& arguments) {
    const std::string command = std::string("'") + PICTAVO_CONVERT + "' " + arguments + " 2>/dev/null";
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

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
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
    for (const auto& c : cases) {
        const Result result = runConverter(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        if (c.start.empty())
            EXPECT_TRUE(result.out.empty()) << c.arguments;
        else
            EXPECT_EQ(result.out.substr(0, c.start.size()), c.start) << c.arguments;
    }
    const Result svg = runConverter("-f svg --embed-images -o - " + quoted(withImages));
    EXPECT_TRUE(testsupport::isWellFormedXML(svg.out));
    EXPECT_EQ(svg.out.find("file:"), std::string::npos);
}
