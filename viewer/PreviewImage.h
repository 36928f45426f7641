// The drawing's own page pictures as the windows show them.
#pragma once

#include "base/RgbaImage.h"

#include <QImage>

namespace pictavo::viewer {

// The picture laid on white, as a page is; null for a picture whose bytes do not match its size.
QImage previewImage(const RgbaImage& picture);

} // namespace pictavo::viewer
