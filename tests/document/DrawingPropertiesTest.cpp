// What File ▸ Properties tells of a drawing: the names of CorelDRAW's versions, page sizes in a reader's
// units with their paper names, pages of one size as one run, and one row per font family whether the
// text names it, the file lists it, or both.
#include "document/DrawingProperties.h"
#include "fonts/FontFamilies.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace pictavo;
using namespace pictavo::document;

TEST(DrawingPropertiesTest, NamesEachVersionOfCorelDraw) {
    // The number is the version times a hundred, so 2430 reads as 24.3. The major number alone
    // does not pick the name: 2430 is 2022 but 2450 is 2023. The unlisted 2700 falls back to its
    // bare number, while 0, -5 and 10000 give an empty text.
    const std::pair<int, const char*> cases[] = {
        {1100, "CorelDRAW 11 (11.0)"},
        {1300, "CorelDRAW X3 (13.0)"},
        {1500, "CorelDRAW X5 (15.0)"},
        {1700, "CorelDRAW X7 (17.0)"},
        {1800, "CorelDRAW X8 (18.0)"},
        {1900, "CorelDRAW 2017 (19.0)"},
        {2300, "CorelDRAW 2021 (23.0)"},
        {2430, "CorelDRAW 2022 (24.3)"},
        {2450, "CorelDRAW 2023 (24.5)"},
        {2510, "CorelDRAW 2024 (25.1)"},
        {2600, "CorelDRAW 2025 (26.0)"},
        {2700, "CorelDRAW (version 27.0)"},
        {0, ""},
        {-5, ""},
        {10000, ""},
    };
    for (const auto& [version, name] : cases)
        EXPECT_EQ(DrawingProperties::versionName(version), name) << version;
}

TEST(DrawingPropertiesTest, PageSizesInTheReadersUnitsWithTheirPaper) {
    // Sizes go in as points, 72 to the inch: 595.28 / 72 × 25.4 is 210.0 mm, shown as 210 because
    // trailing zeros are dropped. Millimetres are rounded to one decimal and inches to two. The
    // paper name is found whichever way the sheet lies, and a size that fits no paper gets no
    // brackets.
    struct Case {
        double width, height;
        LengthUnit unit;
        const char* text;
        Orientation orientation;
    } cases[] = {
        {595.28, 841.89, LengthUnit::Millimetres, "210 × 297 mm (A4)", Orientation::Portrait},
        {841.89, 595.28, LengthUnit::Millimetres, "297 × 210 mm (A4)", Orientation::Landscape},
        {612, 792, LengthUnit::Inches, "8.5 × 11 in (Letter)", Orientation::Portrait},
        {595.28, 841.89, LengthUnit::Inches, "8.27 × 11.69 in (A4)", Orientation::Portrait},
        {100, 50, LengthUnit::Millimetres, "35.3 × 17.6 mm", Orientation::Landscape},
        {283.46, 283.46, LengthUnit::Millimetres, "100 × 100 mm", Orientation::Square},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawingProperties::sizeText({c.width, c.height}, c.unit), c.text);
        EXPECT_EQ(DrawingProperties::orientation({c.width, c.height}), c.orientation) << c.text;
    }
}

TEST(DrawingPropertiesTest, PagesOfOneSizeInARowAreOneRun) {
    const PageSize a4 = std::make_pair(595.28, 841.89), letter = std::make_pair(612.0, 792.0);
    // Runs count pages from 1 and include their last page. These six give 1 to 2, 3, 4 to 5 and 6:
    // a page of unknown size breaks the run, and the last A4 page does not join the first two
    // because only neighbours are merged.
    const std::vector<PageRun> runs = DrawingProperties::pageRuns({a4, a4, PageSize(), letter, letter, a4});
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, 1u);
    EXPECT_EQ(runs[0].last, 2u);
    EXPECT_FALSE(runs[1].size);
    EXPECT_EQ(runs[1].first, 3u);
    EXPECT_EQ(runs[2].first, 4u);
    EXPECT_EQ(runs[2].last, 5u);
    EXPECT_EQ(runs[3].first, 6u);
    EXPECT_EQ(runs[3].last, 6u);
    EXPECT_TRUE(DrawingProperties::pageRuns({}).empty());
}

TEST(DrawingPropertiesTest, OneRowPerFamilyOfTheTextThenTheFacesOnlyTheFileLists) {
    std::vector<std::string> asked;
    // Keeps the names it is given, so that the test can see the list was cleaned and merged before
    // the lookup. It answers with one use per name, in the order asked.
    const FontResolver resolver = [&](const std::vector<std::string>& families) {
        asked = families;
        std::vector<fonts::FontUse> uses;
        for (const std::string& family : families)
            uses.push_back({family, family == "Arial" ? "Liberation Sans" : "DejaVu Sans",
                            family == "Arial" ? fonts::FontMatch::Metric : fonts::FontMatch::Fallback});
        return uses;
    };
    // The file's names are the designer's faces; a face of a family the text names is that row.
    const std::vector<FontRow> rows = DrawingProperties::fontRows(
        {"Arial", "Poppins SemiBold", "Arial"}, {"arial", "Poppins", "MS\tGothic", "", "Lobster"}, resolver);
    ASSERT_EQ(rows.size(), 4u);
    // Eight names become four: the second Arial and the file's arial join the first, Poppins joins
    // the Poppins SemiBold row, and the empty name is dropped. The text's families come first and
    // keep the text's spelling.
    EXPECT_EQ(asked, (std::vector<std::string>{"Arial", "Poppins SemiBold", "MS Gothic", "Lobster"}));
    EXPECT_EQ(rows[0].family, "Arial");
    EXPECT_EQ(rows[0].drawnWith, "Liberation Sans");
    EXPECT_EQ(rows[0].match, fonts::FontMatch::Metric);
    EXPECT_TRUE(rows[0].inText && rows[0].listedByFile);
    EXPECT_TRUE(rows[1].inText && rows[1].listedByFile);
    EXPECT_EQ(rows[2].family, "MS Gothic"); // bounded as every family is: no control characters
    EXPECT_TRUE(!rows[2].inText && rows[2].listedByFile);
    EXPECT_EQ(rows[2].match, fonts::FontMatch::Fallback);
    EXPECT_FALSE(rows[3].inText);

    // Without a resolver (or one that answers nothing) every row is still there, drawn with nothing known.
    const std::vector<FontRow> unresolved = DrawingProperties::fontRows({"Arial"}, {}, {});
    ASSERT_EQ(unresolved.size(), 1u);
    EXPECT_TRUE(unresolved[0].drawnWith.empty());
}

TEST(DrawingPropertiesTest, AFileListOfEndlessFacesIsBounded) {
    std::vector<std::string> listed;
    for (int i = 0; i < 5000; ++i)
        listed.push_back("Face " + std::to_string(i));
    std::size_t asked = 0;
    const std::vector<FontRow> rows =
        DrawingProperties::fontRows({"Arial"}, listed, [&](const std::vector<std::string>& families) {
            asked = families.size();
            return std::vector<fonts::FontUse>{};
        });
    // 5001 names go in. The list is cut before the resolver is asked, so a long list does not cost
    // a lookup for each face, and the resolver's empty answer takes no row away.
    EXPECT_EQ(rows.size(), fonts::kMostFamilies);
    EXPECT_EQ(asked, fonts::kMostFamilies);
}

TEST(DrawingPropertiesTest, TheFileAsItIsOnDisk) {
    testsupport::ScratchFolder folder;
    const auto path = folder / "Logo & Co.cdr";
    testsupport::writeFile(path, std::string(1234, 'x'));
    // The fields are access time and then modification time; a fixed value gives the modifiedTime
    // check below something exact to compare with.
    const utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    DrawingMetadata metadata;
    metadata.version = 2510;
    const DrawingProperties properties =
        DrawingProperties::make(path.string(), metadata, {std::make_pair(10.0, 20.0)}, 3, {}, {});
    EXPECT_EQ(properties.fileName, "Logo & Co.cdr");
    EXPECT_EQ(properties.folder, folder.path().lexically_normal().string());
    EXPECT_EQ(properties.fileBytes, 1234u);
    EXPECT_EQ(properties.modifiedTime, 1700000000);
    EXPECT_EQ(properties.version, 2510);
    EXPECT_EQ(properties.pages.size(), 1u);
    EXPECT_EQ(properties.images, 3u);

    // Gone since it was opened: what is still known stays, the rest is unknown.
    std::filesystem::remove(path);
    // The version comes from the metadata and not from the disk, so it is not the missing file
    // that clears it: 123456 is out of range and is stored as 0.
    metadata.version = 123456;
    const DrawingProperties gone = DrawingProperties::make(path.string(), metadata, {}, 0, {}, {});
    EXPECT_EQ(gone.fileName, "Logo & Co.cdr");
    EXPECT_FALSE(gone.fileBytes);
    EXPECT_FALSE(gone.modifiedTime);
    EXPECT_EQ(gone.version, 0);
}
