#include "cli/PreviewThumbnail.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pictavo::cli {

namespace {

// The picture's own pixels made premultiplied ARGB in native byte order, as pixman (and cairo) read them:
// in place, since every page of memory a thumbnail touches costs more than the arithmetic.
std::uint32_t* premultiplyInPlace(RgbaImage& picture) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(picture.pixels.data());
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* rgba = picture.pixels.data() + i * 4;
        const unsigned a = rgba[3];
        auto times = [a](unsigned c) { return (c * a + 127) / 255; };
        pixels[i] = (a << 24) | (times(rgba[0]) << 16) | (times(rgba[1]) << 8) | times(rgba[2]);
    }
    return pixels;
}

} // namespace

bool PreviewThumbnail::fits(const StoredPreview& preview, int size) {
    if (preview.problem != PreviewProblem::None || preview.framing != PreviewFraming::Page ||
        !preview.image.isWhole())
        return false;
    const int longer = std::max(preview.image.width, preview.image.height);
    return longer >= size * (1 - kTolerance);
}

bool PreviewThumbnail::thumbnailFits(const StoredPreview& thumbnail, int size) {
    if (thumbnail.problem != PreviewProblem::None || !thumbnail.image.isWhole())
        return false;
    return std::max(thumbnail.image.width, thumbnail.image.height) >= size * (1 - kTolerance);
}

render::ImageBuffer PreviewThumbnail::scaled(RgbaImage picture, int size) {
    render::ImageBuffer out;
    if (!picture.isWhole() || size < 1)
        return out;
    const int longer = std::max(picture.width, picture.height);
    const double ratio = static_cast<double>(size) / longer;
    out.width = picture.width >= picture.height
                    ? size
                    : std::max(1, static_cast<int>(std::lround(picture.width * ratio)));
    out.height = picture.height >= picture.width
                     ? size
                     : std::max(1, static_cast<int>(std::lround(picture.height * ratio)));
    out.stride = out.width * 4;
    out.pixels.assign(static_cast<std::size_t>(out.stride) * out.height, 0xff); // white

    pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.width, picture.height,
                                                    premultiplyInPlace(picture), picture.width * 4);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, out.width, out.height,
                                 reinterpret_cast<std::uint32_t*>(out.pixels.data()), out.stride);
    if (!from || !to) {
        if (from)
            pixman_image_unref(from);
        if (to)
            pixman_image_unref(to);
        return {};
    }
    // From each thumbnail pixel to the picture's; the edges repeat outwards rather than fade into nothing.
    const double scaleX = static_cast<double>(picture.width) / out.width;
    const double scaleY = static_cast<double>(picture.height) / out.height;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(from, &transform);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    if (scaleX > 1 || scaleY > 1) {
        // Shrinking: each thumbnail pixel averages the picture's pixels it covers, as cairo's good filter
        // does, instead of picking some and dropping the others' thin lines.
        int count = 0;
        pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(std::max(scaleX, 1.0)),
            pixman_double_to_fixed(std::max(scaleY, 1.0)), PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR,
            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
        pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
        std::free(parameters);
    } else {
        pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, out.width, out.height);
    pixman_image_unref(from);
    pixman_image_unref(to);
    return out;
}

} // namespace pictavo::cli
