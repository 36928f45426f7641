// Text set along a curve, as librsvg can paint it: librsvg draws nothing of a textPath, so before a page
// reaches it each textPath becomes its letters, every one a text of its own moved to its place along the
// curve and turned to the curve's direction there. The exported SVG and XHTML documents keep their
// textPath; only what the renderer paints is rewritten.
#pragma once

#include "document/SvgPageSource.h"

#include <optional>
#include <string>

namespace pictavo::render {

// The page's content with every textPath it can lay out set as letters, or nothing when the page has
// none (or its text does not read as XML): then the page is painted as it stands. A textPath whose curve
// cannot be walked, or with more letters than any lettering on a curve has, is left as it is.
//
// Placement follows SVG: startOffset (a percentage of the curve's length, or a length) and text-anchor
// place the line on the curve; each letter's middle goes to its distance along the curve, the letter
// turned to the curve's direction there; letters whose middle falls off either end are not drawn. dy (on
// the text or the textPath) stands the text off the curve, to the right of the way the curve runs; unlike
// a browser, which spaces such letters along the curve itself, they are set along the curve moved out by
// dy, as drawing applications set them (inside a ring they would otherwise crowd).
std::optional<std::string> placeTextPathLetters(const document::SvgPageSource& page);

} // namespace pictavo::render
