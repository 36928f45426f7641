// One run of text in one font, laid out as glyphs along a baseline with cairo's simple font selection
// (fontconfig, loaded only once a page has text) and painted later at any scale.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace pictavo::render {

class CairoTextRun {
  public:
    std::string family;
    bool italic = false;
    bool bold = false;
    double size = 0; // points
    double red = 0, green = 0, blue = 0, alpha = 1;
    std::vector<cairo_glyph_t> glyphs;

    // Unhinted metrics and outlines, as the document view lays text out: the advances are those of any
    // size, so that the layout measured at one unit per point holds at the thumbnail's scale.
    static void setOptions(cairo_t* cr);

    // Makes this run's font cr's current font.
    void select(cairo_t* cr) const;

    // Lays text out as glyphs in this run's font (selected in cr) from (x, y), with the font's kerning
    // pairs applied as the document view's layout applies them. Malformed UTF-8 becomes U+FFFD. Returns
    // the pen position after the last glyph.
    double layOut(cairo_t* cr, const std::string& text, double x, double y);

    // Paints the glyphs in the run's font and colour.
    void paint(cairo_t* cr) const;
};

} // namespace pictavo::render
