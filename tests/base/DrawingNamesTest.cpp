/*
 * Checks that a name counts as a drawing only when it ends in .cdr or .cdt, in any case, with
 * something before the dot.
 */
#include "base/DrawingNames.h"

#include <gtest/gtest.h>

TEST(DrawingNames, DrawingsAndTemplatesInAnyCase) {
    struct Case {
        const char* name;
        bool drawing;
    };
    // Only the last extension counts, so Logo.cdr.bak is refused.
    const Case cases[] = {
        {"Logo.cdr", true},    {"Logo.CDR", true},      {"Template.cdt", true}, {"Template.CdT", true},
        {"a/b.c/x.cdt", true}, {".cdr", false},         {"x.cdx", false},       {"x.cmx", false},
        {"cdr", false},        {"Logo.cdr.bak", false}, {"Logocdr", false},     {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictavo::isDrawingFileName(c.name), c.drawing) << c.name;
}
