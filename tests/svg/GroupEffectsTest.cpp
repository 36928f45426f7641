// What groups, layers and images take from their properties beyond their shapes: a clip path (the outline
// of a frame its contents are clipped by) and an opacity.
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace svgtest;

namespace {

librevenge::RVNGPropertyList segment(const char* action, double x, double y) {
    return props({{"librevenge:path-action", action}, {"svg:x", in(x)}, {"svg:y", in(y)}});
}

// A square of one inch at the origin, as libcdr gives a frame's outline.
librevenge::RVNGPropertyListVector square() {
    return children({segment("M", 0, 0), segment("L", 1, 0), segment("L", 1, 1), segment("L", 0, 1),
                     props({{"librevenge:path-action", "Z"}})});
}

const std::string kSquareClip = "<defs>\n"
                                "  <clipPath id=\"clip1\" clipPathUnits=\"userSpaceOnUse\">\n"
                                "    <path d=\" \nM0.0000,0.0000\nL72.0000,0.0000\nL72.0000,72.0000\n"
                                "L0.0000,72.0000\nZ\"/>\n"
                                "  </clipPath>\n"
                                "</defs>\n";

} // namespace

TEST(GroupEffects, LayersAndGroups) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList group;
        std::string layerText; // as startLayer writes it
    } cases[] = {
        {"nothing", props({}), "<g id=\"Layer1000\" >\n"},
        {"clipped", props({{"svg:clip-path", square()}}),
         kSquareClip + "<g id=\"Layer1000\" clip-path=\"url(#clip1)\" >\n"},
        // An outline with nothing left to draw would hide the whole group: it stays unclipped.
        {"empty outline", props({{"svg:clip-path", children({})}}), "<g id=\"Layer1000\" >\n"},
        {"outline of unreadable segments",
         props({{"svg:clip-path", children({segment("M", HUGE_VAL, 0), segment("X", 1, 1)})}}),
         "<g id=\"Layer1000\" >\n"},
        {"half opaque", props({{"draw:opacity", pct(0.5)}}), "<g id=\"Layer1000\" opacity=\"0.5000\" >\n"},
        {"opaque", props({{"draw:opacity", pct(1)}}), "<g id=\"Layer1000\" >\n"},
        {"more than opaque", props({{"draw:opacity", gen(7)}}), "<g id=\"Layer1000\" >\n"},
        {"below transparent", props({{"draw:opacity", gen(-2)}}),
         "<g id=\"Layer1000\" opacity=\"0.0000\" >\n"},
        {"not a number", props({{"draw:opacity", gen(NAN)}}), "<g id=\"Layer1000\" >\n"},
        {"clipped and faded", props({{"svg:clip-path", square()}, {"draw:opacity", gen(0.25)}}),
         kSquareClip + "<g id=\"Layer1000\" clip-path=\"url(#clip1)\" opacity=\"0.2500\" >\n"},
    };
    for (const auto& c : cases) {
        Writer layer;
        layer.generator.startLayer(c.group);
        layer.generator.endLayer();
        EXPECT_EQ(layer.finish(), c.layerText + "</g>\n" + kPageEnd) << c.name;

        // A group writes the same effects behind its own id.
        std::string groupText = c.layerText;
        groupText.replace(groupText.find("Layer1000\""), 10, "Group1000\"");
        Writer group;
        group.generator.openGroup(c.group);
        group.generator.closeGroup();
        EXPECT_EQ(group.finish(), groupText + "</g>\n" + kPageEnd) << c.name;
    }
}

TEST(GroupEffects, EveryClipHasItsOwnIdAcrossPages) {
    Writer w;
    const auto clipped = props({{"svg:clip-path", square()}});
    w.generator.startPage(props({{"svg:width", in(1)}, {"svg:height", in(1)}}));
    w.generator.startLayer(clipped);
    w.generator.openGroup(clipped);
    w.generator.closeGroup();
    w.generator.endLayer();
    w.generator.endPage();
    w.generator.startPage(props({{"svg:width", in(1)}, {"svg:height", in(1)}}));
    w.generator.openGroup(clipped);
    w.generator.closeGroup();
    const std::string second = w.finish();
    const std::string first = w.pages[0].cstr();
    EXPECT_NE(first.find("id=\"clip1\""), std::string::npos);
    EXPECT_NE(first.find("url(#clip1)"), std::string::npos);
    EXPECT_NE(first.find("id=\"clip2\""), std::string::npos);
    EXPECT_NE(first.find("url(#clip2)"), std::string::npos);
    EXPECT_NE(second.find("id=\"clip3\""), std::string::npos);
    EXPECT_NE(second.find("url(#clip3)"), std::string::npos);
    EXPECT_EQ(second.find("clip1"), std::string::npos);
}

TEST(GroupEffects, ImageOpacity) {
    const std::string href = "xlink:href=\"file:///tmp/img1.bmp\" />\n";
    const auto image = [](Entries extra) {
        librevenge::RVNGPropertyList list = props(extra);
        list.insert("librevenge:mime-type", "image/bmp");
        list.insert("office:binary-data",
                    librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char*>("BM"), 2));
        return list;
    };
    const struct {
        const char* name;
        librevenge::RVNGPropertyList shape;
        std::string text;
    } cases[] = {
        {"opaque", image({}), "<image " + href},
        {"fully opaque", image({{"draw:opacity", pct(1)}}), "<image " + href},
        {"faded", image({{"draw:opacity", pct(0.3)}}), "<image opacity=\"0.3000\" " + href},
        {"below transparent", image({{"draw:opacity", gen(-1)}}), "<image opacity=\"0.0000\" " + href},
        {"not a number", image({{"draw:opacity", gen(NAN)}}), "<image " + href},
    };
    for (const auto& c : cases) {
        Writer w;
        w.generator.drawGraphicObject(c.shape);
        EXPECT_EQ(w.finish(), c.text + kPageEnd) << c.name;
    }
}
