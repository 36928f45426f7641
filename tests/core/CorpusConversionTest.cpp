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
        fields >> name;
        Expectation e;
        bool any = false;
        while (fields >> field) {
            if (field.rfind("sup=", 0) == 0)
                e.supported = field == "sup=1", any = true;
            else if (field.rfind("parse=", 0) == 0)
                e.parses = field == "parse=1";
            else if (field.rfind("pages=", 0) == 0)
                e.pages = std::stoi(field.substr(6));
        }
        if (any)
            result[name] = e;
    }
    return result;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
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
