/*
 * Turns a string into positioned glyphs and paints them later, possibly on another cairo context.
 * The order matters: setOptions and select prepare the context, layOut measures with whatever font
 * is current there and stores the glyphs in the run, and paint selects the font again before
 * showing them. Text is cleaned to valid UTF-8 first, and kerning is added by hand from the
 * FreeType face.
 */
#include "CairoTextRun.h"

#include <cairo-ft.h>

namespace pictavo::render {

namespace {

// Text for cairo, which refuses malformed UTF-8 (and would then stop painting altogether): each byte of a
// bad sequence becomes U+FFFD, as the page writer writes it.
std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // C0, C1 and F5 upwards can never start a valid sequence and get length 0, as do stray
        // continuation bytes.
        int length = c < 0x80                   ? 1
                     : (c >= 0xC2 && c <= 0xDF) ? 2
                     : (c >= 0xE0 && c <= 0xEF) ? 3
                     : (c >= 0xF0 && c <= 0xF4) ? 4
                                                : 0;
        bool ok = length > 0 && i + length <= n;
        for (int k = 1; ok && k < length; ++k)
            ok = (s[i + k] & 0xC0) == 0x80;
        // The second byte settles what the first cannot: after E0 and F0 it rules out overlong
        // forms, after ED the surrogates, and after F4 anything beyond U+10FFFF.
        if (ok && length == 3) {
            const unsigned second = s[i + 1];
            ok = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
        } else if (ok && length == 4) {
            const unsigned second = s[i + 1];
            ok = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
        }
        // Control characters other than tab are replaced as well, although they are valid UTF-8.
        if (ok && (c >= 0x20 || c == '\t')) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the next is judged afresh: E2 82 41 gives two
            // replacement characters and then A.
            ++i;
        }
    }
    return out;
}

} // namespace

void CairoTextRun::setOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void CairoTextRun::select(cairo_t* cr) const {
    cairo_select_font_face(cr, family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double CairoTextRun::layOut(cairo_t* cr, const std::string& utf8, double x, double y) {
    const std::string text = validUtf8(utf8);
    // The local array below hides the member of the same name, so the member is reached through
    // out.
    std::vector<cairo_glyph_t>& out = glyphs;
    out.clear();
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, x, y, text.data(), static_cast<int>(text.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count <= 0) {
        // With no glyphs the run stays empty and the pen does not move.
        cairo_glyph_free(glyphs);
        return x;
    }
    out.assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
    cairo_text_extents_t last{};
    cairo_scaled_font_glyph_extents(font, &out.back(), 1, &last);
    double end = out.back().x + last.x_advance;
    if (cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT) {
        if (FT_Face face = cairo_ft_scaled_font_lock_face(font)) {
            if (FT_HAS_KERNING(face) && face->units_per_EM > 0) {
                cairo_matrix_t fontMatrix;
                cairo_scaled_font_get_font_matrix(font, &fontMatrix);
                // Unscaled kerning comes in font units: at size 10 with 1000 units per em, a pair
                // value of -80 is -0.8 points.
                const double perUnit = fontMatrix.xx / face->units_per_EM;
                double shift = 0;
                for (std::size_t i = 1; i < out.size(); ++i) {
                    FT_Vector kerning{};
                    if (FT_Get_Kerning(face, static_cast<FT_UInt>(out[i - 1].index),
                                       static_cast<FT_UInt>(out[i].index), FT_KERNING_UNSCALED,
                                       &kerning) == 0)
                        shift += kerning.x * perUnit;
                    // shift is a running sum, because a pair drawn closer moves all glyphs after
                    // it; the end position moves by the full sum.
                    out[i].x += shift;
                }
                end += shift;
            }
            // Each successful lock needs this unlock; it is skipped only when no face was
            // returned.
            cairo_ft_scaled_font_unlock_face(font);
        }
    }
    return end;
}

void CairoTextRun::paint(cairo_t* cr) const {
    // The glyph indices mean something only in the font they were laid out with, so it is selected
    // again here.
    select(cr);
    cairo_set_source_rgba(cr, red, green, blue, alpha);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

} // namespace pictavo::render
