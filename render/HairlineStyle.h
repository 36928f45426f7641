// Hairlines on screen and in raster exports: an outline that would come out thinner than one device pixel
// is painted one pixel wide, as drawing applications and print previews paint hairlines (a table ruled
// with 0.2 px lines is otherwise faint, and at a quarter of the size gone). librsvg knows nothing of the
// device pixel, so the page gets a user stylesheet whose !important rules pick the thin widths the page
// text states and set them to one pixel at the paint scale. The page writer writes no transform that
// scales (only turns and mirrors), so a width in user units is a width on the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo::render {

class HairlineStyle {
  public:
    HairlineStyle() = default;
    // The stroke widths the page text states, as it states them.
    explicit HairlineStyle(std::string_view pageText);

    // The stylesheet for painting at scale device pixels per user unit (0: not onto pixels). librsvg keeps
    // what an earlier stylesheet gave an element unless the new one says otherwise, so it states every
    // width below reach: one pixel for those thinner than that, their own width for the others. reach is
    // the largest pixel size (in user units) painted at so far, this one included; empty when it is 0.
    std::string stylesheet(double scale, double reach) const;
    // The pixel size in user units at scale, and whether an outline of the page is thinner than it.
    static double pixelSize(double scale);
    bool widens(double scale) const;

  private:
    struct Width {
        std::string selector; // picks the elements that state it
        double value = 0;
    };
    std::vector<Width> m_widths; // positive widths only, thinnest first
};

} // namespace pictavo::render
