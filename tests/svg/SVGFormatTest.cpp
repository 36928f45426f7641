/*
 * Pins down the exact text that number formatting and XML escaping produce for chosen inputs, with
 * weight on rounding, signs and broken UTF-8. The tests share no state except the numeric locale,
 * which one of them switches for the whole process and then puts back.
 */
#include "svg/SVGFormat.h"

#include <gtest/gtest.h>

#include <clocale>

using DrawingSVG::escapeXML;
using DrawingSVG::formatGeneral;
using DrawingSVG::formatNumber;

// A value that rounds to zero loses its minus sign: -0.00004 gives 0.0000, while -0.0001 still
// shows in the fourth decimal and keeps it.
TEST(SVGFormat, FormatNumberCases) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {72, "72.0000"},         {-3.14159, "-3.1416"}, {1e20, "100000000000000000000.0000"},
        {0.00004, "0.0000"},     {-0.00004, "0.0000"},  {-0.0001, "-0.0001"},
        {0.0, "0.0000"},         {-0.0, "0.0000"},      {0.5, "0.5000"},
        {123.45678, "123.4568"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(SVGFormat, NumbersIgnoreACommaLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* set = nullptr;
    for (const char* l : locales)
        if ((set = std::setlocale(LC_NUMERIC, l)))
            break;
    if (!set)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(formatNumber(1.5), "1.5000");
    EXPECT_EQ(formatGeneral(22.5), "22.5");
    // The locale is process-wide, so later tests would inherit the comma without this. The checks
    // above are EXPECTs, so a failure still gets here.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(SVGFormat, FormatGeneralLikePrintfG) {
    EXPECT_EQ(formatGeneral(90), "90");
    EXPECT_EQ(formatGeneral(22.5), "22.5");
    EXPECT_EQ(formatGeneral(123.4567), "123.457");
    // Negative zero keeps its sign here, unlike in formatNumber.
    EXPECT_EQ(formatGeneral(-0.0), "-0");
    EXPECT_EQ(formatGeneral(0), "0");
}

// Invalid bytes are replaced one by one with U+FFFD (EF BF BD), so a three-byte surrogate yields
// three replacements.
TEST(SVGFormat, EscapeXMLCases) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"it's >", "it&apos;s &gt;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                           // whole two-byte sequence
        {"\xE2\x82\xAC!", "\xE2\x82\xAC!"},                       // three-byte euro sign
        {"ab\xE2\x82", "ab"},                                     // cut off at the end: copy ends
        {"a\x80z", "a\xEF\xBF\xBDz"},                             // stray continuation byte
        {"a\xC3(z", "a\xEF\xBF\xBD(z"},                           // lead byte without continuation
        {"a\x01z", "a\xEF\xBF\xBDz"},                             // control character XML forbids
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"tab\there", "tab\there"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeXML(c.in), c.out) << c.in;
}
