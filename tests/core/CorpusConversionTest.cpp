// Converts every sample drawing and checks the document as a whole.
#include "core/CDR2SVG.h"
#include "tests/support/TestSupport.h"
#include "worker/host/WorkerReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace pictavo;
namespace fs = std::filesystem;

namespace {

// The programs read drawings in workers: so do these tests, unless they say otherwise.
const WorkerReader kInWorker;

// Each value counts only if the one before it is true: a file that is not supported is not
// expected to parse, and pages are compared only for drawings that parse. Fields absent from the
// manifest leave these defaults.
struct Expectation {
    bool supported = false;
    bool parses = false;
    int pages = 0;
};

// name -> what the sample's manifest says libcdr makes of it
std::map<std::string, Expectation> readManifest(const fs::path& folder) {
    std::map<std::string, Expectation> result;
    std::ifstream in(folder / "MANIFEST.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, field;
        // Fields are split at white space, so a sample's name must not contain any.
        fields >> name;
        Expectation e;
        bool any = false;
        while (fields >> field) {
            // rfind with position 0 tests for a prefix. A line with "sup=1 parse=1 pages=3" gives
            // true, true and 3; other fields are passed over.
            if (field.rfind("sup=", 0) == 0)
                e.supported = field == "sup=1", any = true;
            else if (field.rfind("parse=", 0) == 0)
                e.parses = field == "parse=1";
            else if (field.rfind("pages=", 0) == 0)
                e.pages = std::stoi(field.substr(6));
        }
        // Lines without a sup= field, such as headings, are left out.
        if (any)
            result[name] = e;
    }
    return result;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search resumes behind each match, so matches do not overlap. An empty search text would
    // never advance and loop for ever.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(CorpusConversion, EverySampleConvertsAsTheManifestSays) {
    const fs::path folder = testsupport::corpusFolder();
    if (folder.empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    const auto manifest = readManifest(folder);
    ASSERT_FALSE(manifest.empty());
    for (const auto& [name, expected] : manifest) {
        SCOPED_TRACE(name);
        CDR2SVG converter((folder / name).string(), &kInWorker);
        ConversionError error;
        const bool ok = converter.convertToSVG(error);
        if (!expected.supported) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.code, 10);
            continue;
        }
        if (!expected.parses) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.code, 11);
            EXPECT_EQ(error.description, "SVG Generation failed!");
            continue;
        }
        ASSERT_TRUE(ok) << error.description;
        const std::string& text = *converter.svgData();
        EXPECT_EQ(count(text, "<hr/>\n"), std::size_t(expected.pages - 1));
        EXPECT_EQ(count(text, "<svg:g id=\"rootGroup\">"), std::size_t(expected.pages));
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        EXPECT_TRUE(text.ends_with("</body>\n</html>\n"));
        std::string message;
        EXPECT_TRUE(testsupport::isWellFormedXML(text, &message)) << message;
    }
}

// Text comes out as the characters the drawing holds, whichever way its code page is known: stated by its
// font (a symbol font's letters are its symbols), guessed from the bytes when the drawing states none
// (8-bit text of an older drawing), or plain ASCII, which reads the same in every code page.
TEST(CorpusConversion, TextReadsInTheCodePageItIsWrittenIn) {
    const fs::path folder = testsupport::corpusFolder();
    if (folder.empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    const struct {
        const char* drawing;
        const char* text;
    } cases[] = {
        {"Logo25+muevete__646923ba0d.cdr", "\xC2\xA1Mu\xC3\xA9vete!</tspan>"},     // ¡Muévete!, guessed
        {"sc5028505-code+coreldraw-design__ae6efe0f7d.cdr", "\n\xCE\xB5</tspan>"}, // ε, of a symbol font
        {"lmncafe+greenstar__4bbe1ccc11.cdr", "GreenSTAR</tspan>"},                // ASCII
        // Сертификат, UTF-16
        {"VilkovSergey+3_CorelDRAW_2__96bf2ada29.cdr",
         "\xD0\xA1\xD0\xB5\xD1\x80\xD1\x82\xD0\xB8\xD1\x84\xD0\xB8\xD0\xBA\xD0\xB0\xD1\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        CDR2SVG converter((folder / c.drawing).string(), &kInWorker);
        ConversionError error;
        ASSERT_TRUE(converter.convertToSVG(error)) << error.description;
        EXPECT_NE(converter.svgData()->find(c.text), std::string::npos);
    }
}
