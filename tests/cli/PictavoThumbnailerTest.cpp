// pictavo-thumbnailer as a file manager runs it: a PNG of the asked size, or a clean failure.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int runThumbnailer(const std::string& arguments) {
    const int status = std::system(
        (std::string("timeout 120 '") + PICTAVO_THUMBNAILER + "' " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Width and height from a PNG's header; zeros when the bytes are no PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

} // namespace

TEST(PictavoThumbnailerTest, CorpusDrawingsGiveAPngWhoseLongerSideIsTheSize) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus folder of sample drawings";
    // Small and large, one page and many, bitmaps and gradients.
    const char* const drawings[] = {
        "saniainf+CorelDraw__d2e7246295.cdr",
        "VilkovSergey+3_CorelDRAW_2__665db133a5.cdr",
        "sc5028505-code+coreldraw-design__090420c053.cdr",
        "Erunam+Graphic-Design__fe516e31e0.cdr",
    };
    testsupport::ScratchFolder scratch;
    for (const char* name : drawings) {
        if (!fs::exists(corpus / name)) {
            ADD_FAILURE() << "missing from the corpus: " << name;
            continue;
        }
        for (int size : {256, 128}) {
            const fs::path out = scratch / (std::string(name) + std::to_string(size) + ".png");
            ASSERT_EQ(runThumbnailer("-s " + std::to_string(size) + " " + quoted(corpus / name) + " " +
                                     quoted(out)),
                      0)
                << name;
            const auto [width, height] = pngSize(testsupport::readFile(out));
            EXPECT_EQ(std::max(width, height), size) << name;
            EXPECT_GE(std::min(width, height), 1) << name;
        }
    }
    // Nothing is left behind but the thumbnails.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 8);

    // A first page with nothing on it gets no thumbnail: the file manager keeps its usual icon.
    if (fs::exists(corpus / "saniainf+CorelDraw__462b83396f.cdr")) {
        const fs::path out = scratch / "empty.png";
        EXPECT_EQ(runThumbnailer(quoted(corpus / "saniainf+CorelDraw__462b83396f.cdr") + " " + quoted(out)),
                  1);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(PictavoThumbnailerTest, ABadFileFailsCleanlyWithoutAnOutput) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const fs::path out = scratch / "out.png";
    EXPECT_EQ(runThumbnailer(quoted(scratch / "junk.cdr") + " " + quoted(out)), 1);
    EXPECT_EQ(runThumbnailer(quoted(scratch / "missing.cdr") + " " + quoted(out)), 1);
    const fs::path corpus = testsupport::corpusFolder();
    if (!corpus.empty() && fs::exists(corpus / "A-coldnoodles+seastone-software-pic__9a57df14de.cdr"))
        EXPECT_EQ(runThumbnailer(quoted(corpus / "A-coldnoodles+seastone-software-pic__9a57df14de.cdr") +
                                 " " + quoted(out)),
                  1)
            << "the support test accepts it but the parse fails";
    EXPECT_FALSE(fs::exists(out));

    // Nothing that is not a regular file is read (a named pipe would block the file manager's queue),
    // and an output folder that does not exist is refused before the drawing is parsed.
    testsupport::ScratchFolder other;
    ASSERT_EQ(::mkfifo((other / "pipe.cdr").c_str(), 0600), 0);
    EXPECT_EQ(runThumbnailer(quoted(other / "pipe.cdr") + " " + quoted(other / "out.png")), 1);
    EXPECT_EQ(runThumbnailer(quoted(scratch / "junk.cdr") + " " + quoted(other / "missing" / "out.png")), 1);
    if (!corpus.empty() && fs::exists(corpus / "saniainf+CorelDraw__d2e7246295.cdr"))
        EXPECT_EQ(runThumbnailer(quoted(corpus / "saniainf+CorelDraw__d2e7246295.cdr") + " " +
                                 quoted(other / "missing" / "out.png")),
                  1);
    EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1);

    // Usage errors.
    for (const char* arguments : {"", "-s 0 a b", "-s 99999 a b", "-s ten a b", "only-one"})
        EXPECT_EQ(runThumbnailer(arguments), 2) << arguments;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

// The thumbnailer bounds itself as the conversion worker is bounded: processor time, address space, no
// core dumps, set before the drawing is read (the test hook prints /proc/self/limits once its sandbox is up).
TEST(PictavoThumbnailerTest, RunsUnderLimitsOfItsOwn) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const std::string command = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=limits '") + PICTAVO_THUMBNAILER +
                                "' " + quoted(scratch / "junk.cdr") + " " + quoted(scratch / "out.png") +
                                " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::string> soft;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        if (text.size() <= 26)
            continue;
        // "Max cpu time              10                   11                   seconds": the name in 26
        // columns, then the soft limit.
        std::string name = text.substr(0, 26);
        name.erase(name.find_last_not_of(' ') + 1);
        std::istringstream(text.substr(26)) >> soft[name];
    }
    ::pclose(pipe);
    EXPECT_EQ(soft["Max cpu time"], "10");
#if PICTAVO_SANITIZE
    // The sanitizers' reserved address space leaves no room for the limit: the heap is counted instead.
    EXPECT_EQ(soft["Max address space"], "unlimited");
#else
    EXPECT_EQ(soft["Max address space"], std::to_string(512 << 20));
#endif
    EXPECT_EQ(soft["Max core file size"], "0");

    // A drawing that wants more memory fails with a message, and leaves no thumbnail.
    const std::string memory = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=memory '") + PICTAVO_THUMBNAILER +
                               "' " + quoted(scratch / "junk.cdr") + " " + quoted(scratch / "out.png") +
                               " 2>" + quoted(scratch / "stderr");
    const int status = std::system(memory.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(testsupport::readFile(scratch / "stderr").find("needs more than 512 MiB of memory"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

// The process that parses can write no file, even where the kernel has no Landlock: neither in the
// output's folder nor beside it. The thumbnail is still made, by the process that never parses.
TEST(PictavoThumbnailerTest, TheParserWritesNothingEvenWithoutLandlock) {
    testsupport::ScratchFolder scratch;
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const std::string command = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=write timeout 120 '") +
                                PICTAVO_THUMBNAILER + "' " + quoted(scratch / "junk.cdr") + " " +
                                quoted(out / "junk.png") + " >" + quoted(scratch / "hook") + " 2>/dev/null";
    EXPECT_EQ(testsupport::runWithoutLandlock(command), 1);
    EXPECT_EQ(testsupport::readFile(scratch / "hook"), "write-inside refused\nwrite-outside refused\n");
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 3);

    const fs::path drawing = testsupport::corpusFolder() / "saniainf+CorelDraw__d2e7246295.cdr";
    if (testsupport::corpusFolder().empty() || !fs::exists(drawing))
        GTEST_SKIP() << "no corpus folder of sample drawings for the thumbnail itself";
    EXPECT_EQ(testsupport::runWithoutLandlock("timeout 120 '" + std::string(PICTAVO_THUMBNAILER) + "' " +
                                              quoted(drawing) + " " + quoted(out / "drawing.png") +
                                              " 2>/dev/null"),
              0);
    EXPECT_EQ(std::max(pngSize(testsupport::readFile(out / "drawing.png")).first,
                       pngSize(testsupport::readFile(out / "drawing.png")).second),
              256);
}
