// What a drawing file says of itself, read from its untrusted bytes: the version in its RIFF header and
// the fonts its XMP metadata lists; from real drawings of each kind, and from damaged or hostile bytes,
// which give no version or no fonts, never a crash, a wild read or an entity expanded.
#include "document/StoredMetadata.h"
#include "fonts/FontFamilies.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <librevenge-stream/librevenge-stream.h>

#include <string>

using namespace pictavo;
using document::StoredMetadata;

namespace {

std::string le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

std::string chunk(const std::string& id, const std::string& data) {
    return id + le32(static_cast<std::uint32_t>(data.size())) + data + std::string(data.size() % 2, '\0');
}

std::string riff(char letter, const std::string& chunks) {
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "CDR" + letter + chunks;
}

// A record held in the chunk itself, as drawings of X6 and later write their chunks.
std::string record(const std::string& data) {
    return le32(0xffffffffu) + le32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string xmp(const std::string& inside, const std::string& before = {}) {
    return before +
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "xmlns:cdrinfo=\"http://namespace.corel.com/cdr/metadata/1.0/fileinfo/\">" +
           inside + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

std::string bag(const std::vector<std::string>& items) {
    std::string text = "<cdrinfo:FontsUsed><rdf:Bag>";
    for (const std::string& item : items)
        text += "<rdf:li>" + item + "</rdf:li>";
    return text + "</rdf:Bag></cdrinfo:FontsUsed>";
}

} // namespace

TEST(StoredMetadataTest, TheVersionOfEachKindOfHeader) {
    const std::string v1300 = std::string("\x14\x05", 2), v1700 = std::string("\xa4\x06", 2);
    const std::pair<std::string, int> cases[] = {
        // Up to X5: "vrsn" first, its two bytes the number.
        {riff('D', chunk("vrsn", v1300) + chunk("DISP", std::string(100, 'x'))), 1300},
        // X6 and later: "fver", then "vrsn" as a record.
        {riff('H', chunk("fver", record(v1700 + std::string(6, '\0'))) +
                       chunk("vrsn", record(v1700) + std::string(6, '\0'))),
         1700},
        // After chunks of odd sizes, which are padded.
        {riff('C', chunk("abc ", "x") + chunk("vrsn", v1300)), 1300},
        // No "vrsn" among the first chunks, or none at all.
        {riff('C', chunk("LIST", "12345678")), 0},
        {riff('C', ""), 0},
        // A reference to another member rather than a record: not read.
        {riff('H', chunk("vrsn", le32(3) + le32(2) + v1700)), 0},
        // A record whose length runs past its chunk.
        {riff('H', chunk("vrsn", le32(0xffffffffu) + le32(900) + v1700)), 0},
        // Cut short inside the chunk, or a chunk that claims more than there is.
        {riff('D', chunk("vrsn", v1300)).substr(0, 21), 0},
        {riff('D', "DISP" + le32(0xfffffff0u) + chunk("vrsn", v1300)), 0},
        // Numbers no version has.
        {riff('D', chunk("vrsn", std::string("\0\0", 2))), 0},
        {riff('D', chunk("vrsn", std::string("\xff\xff", 2))), 0},
        // Not a drawing's RIFF form.
        {"RIFF" + le32(10) + "WAVE" + chunk("vrsn", v1300), 0},
        {"", 0},
    };
    for (const auto& [bytes, version] : cases)
        EXPECT_EQ(StoredMetadata::versionIn(bytes), version) << testing::PrintToString(bytes);
}

TEST(StoredMetadataTest, TheFontsTheMetadataLists) {
    std::vector<std::string> fonts;
    std::string reason;
    ASSERT_TRUE(StoredMetadata::fontsUsedIn(xmp(bag({"Arial", "Q&amp;A Sans", "<![CDATA[Cooper Black]]>",
                                                     " Monotype Corsiva Regular Italic ", "Arial", ""})),
                                            fonts, reason));
    EXPECT_EQ(fonts, (std::vector<std::string>{"Arial", "Q&A Sans", "Cooper Black",
                                               "Monotype Corsiva Regular Italic"}));

    // An empty list, none, or a list of another namespace: no fonts.
    for (const std::string& text :
         {xmp("<cdrinfo:FontsUsed><rdf:Bag/></cdrinfo:FontsUsed>"), xmp(""),
          xmp("<o:FontsUsed "
              "xmlns:o=\"urn:other\"><rdf:Bag><rdf:li>Arial</rdf:li></rdf:Bag></o:FontsUsed>")}) {
        EXPECT_TRUE(StoredMetadata::fontsUsedIn(text, fonts, reason));
        EXPECT_TRUE(fonts.empty());
    }

    // More than a drawing may list: the first ones.
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back("Face " + std::to_string(i));
    EXPECT_TRUE(StoredMetadata::fontsUsedIn(xmp(bag(many)), fonts, reason));
    EXPECT_EQ(fonts.size(), pictavo::fonts::kMostFamilies);
    EXPECT_EQ(fonts.front(), "Face 0");

    // A name of 10,000 characters is cut, as every family is.
    EXPECT_TRUE(StoredMetadata::fontsUsedIn(xmp(bag({std::string(10000, 'A')})), fonts, reason));
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_LT(fonts[0].size(), 200u);
}

TEST(StoredMetadataTest, DamagedHugeOrHostileMetadataIsRefused) {
    std::vector<std::string> fonts{"left over"};
    std::string reason;
    EXPECT_FALSE(StoredMetadata::fontsUsedIn(xmp(bag({"Arial"})).substr(0, 200), fonts, reason));
    EXPECT_EQ(reason, "not well-formed XML");
    EXPECT_TRUE(fonts.empty());
    EXPECT_FALSE(StoredMetadata::fontsUsedIn("", fonts, reason));

    // Entities that would grow without end are never expanded: a document type declaration is refused (or
    // libxml2 refuses the entities first).
    const std::string laughs = "<!DOCTYPE x [<!ENTITY a \"lol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    EXPECT_FALSE(StoredMetadata::fontsUsedIn(xmp(bag({"&c;"}), laughs), fonts, reason));
    EXPECT_TRUE(reason == "has a document type declaration" || reason == "not well-formed XML") << reason;
    EXPECT_TRUE(fonts.empty());

    const std::string huge = xmp(bag({std::string(StoredMetadata::kMostMetadataBytes, 'A')}));
    EXPECT_FALSE(StoredMetadata::fontsUsedIn(huge, fonts, reason));
    EXPECT_EQ(reason, "larger than 1 MiB");

    // Nested deeper than a parser follows: refused by libxml2's own limit, without recursion of ours.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(StoredMetadata::fontsUsedIn(xmp(deep), fonts, reason));
}

TEST(StoredMetadataTest, ReadsRealDrawingsOfEachKind) {
    const auto corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    struct Case {
        const char* drawing;
        int version;
        std::vector<std::string> fonts;
    } cases[] = {
        // ZIP of X7: content/root.dat, and META-INF/metadata.xml with its fonts.
        {"4reaff+about-something__9e5418989b.cdr",
         1700,
         {"Arial", "Arial Black", "Bodoni Bk BT", "Century751 No2 BT", "Futura Md BT", "Geometr212 BkCn BT",
          "Georgia", "Malgun Gothic"}},
        // ZIP of 2024.
        {"VilkovSergey+3_CorelDRAW_2__665db133a5.cdr",
         2510,
         {"Arial", "Century Gothic", "Lobster", "MS Gothic", "Monotype Corsiva Regular Italic"}},
        // ZIP of X5: content/riffData.cdr, no metadata.xml.
        {"CitizenEldar+site_design__0e6d493250.cdr", 1500, {}},
        // Plain RIFF of X3 and 11.
        {"lmncafe+greenstar__4bbe1ccc11.cdr", 1300, {}},
        {"saniainf+CorelDraw__7125ade96d.cdr", 1100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        librevenge::RVNGFileStream stream((corpus / c.drawing).c_str());
        const DrawingMetadata metadata = StoredMetadata::read(stream);
        EXPECT_EQ(metadata.version, c.version);
        EXPECT_EQ(metadata.fontsUsed, c.fonts);
    }
}
