// Where a drawing page lands on the sheet it is printed on. Points throughout: one user unit of a page is
// one point, so a page at its true size is a sheet of its own size.
#pragma once

#include "base/Rect.h"

namespace pictavo::render {

struct PrintPlacement {
    // The sheet turned so that its longer side runs across (pages wider than tall).
    bool landscape = false;
    // Printed points per page unit.
    double scale = 1;
    // The page on the sheet, in the turned sheet's coordinates (points from its top-left corner).
    Rect onSheet;

    // True size: the sheet is the page itself, 1 unit = 1 pt.
    static PrintPlacement trueSize(double pageWidth, double pageHeight);
    // Fitted to paper: the page as large as fits into paintable (the turned sheet less its margins,
    // landscape as the page is), centred in it; smaller pages grow, larger ones shrink.
    static PrintPlacement fitted(double pageWidth, double pageHeight, const Rect& paintable);
    // A sheet is turned for pages wider than tall; square pages stay upright.
    static bool isLandscape(double pageWidth, double pageHeight) { return pageWidth > pageHeight; }
};

} // namespace pictavo::render
