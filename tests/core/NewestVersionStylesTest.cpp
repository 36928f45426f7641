// The fills and transparencies of drawings saved by CorelDRAW 2024 and later, whose fill records open
// with a block older versions did not have and whose transparency only the objects' own styles state
// in a form we read.
#include "core/CDR2SVG.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace pictavo;
namespace fs = std::filesystem;

namespace {

struct NewestDrawing {
    const char* name;
    // Texts the pages must hold: the paints of the drawing's own objects.
    std::vector<std::string> present;
    // Patterns they must not hold: paints made invisible. An object without a fill may come with any
    // opacity (the contents of a frame on the certificate do); only a painted one would vanish.
    std::vector<std::string> absent;
};

const NewestDrawing kDrawings[] = {
    // A business card: orange bars, a green mark and a radial background behind white lettering.
    {"VilkovSergey+3_CorelDRAW_2__53eb70188d.cdr",
     {"fill: #f07c00;", "fill: #009035;", "<radialGradient"},
     {}},
    // A certificate: yellow rosettes, blue gradient bands and a logo at 80 % transparency.
    {"VilkovSergey+3_CorelDRAW_2__665db133a5.cdr",
     {"fill: #ffec00;", "<linearGradient", "fill-opacity: 0.2000;"},
     {R"(fill: (#[0-9a-f]{6}|url\(#[a-z]+[0-9]+\)); fill-opacity: 0\.0000;)"}},
    {"themelektaus+rauch__cc1653eec3.cdr", {"fill: #1e4462;", "fill: #c7e8e8;"}, {}},
    {"yeparsolutions+Carora__a8d1f5f6ba.cdr", {"fill: #9edbf4;", "fill: #565757;"}, {}},
};

} // namespace

TEST(NewestVersionStyles, FillsAndTransparenciesArriveAsTheObjectsStateThem) {
    const fs::path folder = testsupport::corpusFolder();
    if (folder.empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    for (const NewestDrawing& drawing : kDrawings) {
        SCOPED_TRACE(drawing.name);
        // In this process, so that the test reads the library this program is linked with.
        CDR2SVG converter((folder / drawing.name).string());
        ConversionError error;
        ASSERT_TRUE(converter.convertToSVG(error)) << error.description;
        const std::string& text = *converter.svgData();
        for (const std::string& paint : drawing.present)
            EXPECT_NE(text.find(paint), std::string::npos) << paint;
        for (const std::string& paint : drawing.absent)
            EXPECT_FALSE(std::regex_search(text, std::regex(paint))) << paint;
    }
}
