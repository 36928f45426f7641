// Bitmaps drawn the way the drawing places them.
#pragma once

#include <libxml/tree.h>

namespace pictavo::document {

// Gives every SVG image element under root that says nothing about its aspect ratio
// preserveAspectRatio="none". A drawing stretches a bitmap to fill its frame whatever the bitmap's own
// proportions; SVG's default would keep them and leave the rest of the frame empty.
void stretchImagesToFrame(xmlNode* root);

} // namespace pictavo::document
