#include "StoredPreview.h"

#include "BmpDecoder.h"

#include <cairo.h>
#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>
#include <memory>

namespace pictavo::bench {

namespace {

constexpr unsigned long kMaxMemberBytes = 16ul << 20;
constexpr int kMaxSide = 4096;

bool readMember(librevenge::RVNGInputStream& zip, const std::string& name, std::string& bytes) {
    if (!zip.existsSubStream(name.c_str()))
        return false;
    std::unique_ptr<librevenge::RVNGInputStream> member(zip.getSubStreamByName(name.c_str()));
    if (!member)
        return false;
    bytes.clear();
    while (!member->isEnd() && bytes.size() <= kMaxMemberBytes) {
        unsigned long got = 0;
        const unsigned char* data = member->read(64 * 1024, got);
        if (!data || got == 0)
            break;
        bytes.append(reinterpret_cast<const char*>(data), got);
    }
    return bytes.size() <= kMaxMemberBytes;
}

struct PngSource {
    const std::string* bytes;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    if (source->bytes->size() - source->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(source->bytes->data() + source->offset, length, data);
    source->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Premultiplied ARGB composited onto white, then luma as Rec. 601 weighs it.
GreyImage greyImageOf(cairo_surface_t* surface) {
    GreyImage grey;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return grey;
    cairo_surface_t* argb = surface;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
    }
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    grey.width = width;
    grey.height = height;
    grey.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const float a = static_cast<float>(p >> 24);
            const float r = static_cast<float>((p >> 16) & 0xff) + (255 - a);
            const float g = static_cast<float>((p >> 8) & 0xff) + (255 - a);
            const float b = static_cast<float>(p & 0xff) + (255 - a);
            grey.pixels[static_cast<std::size_t>(y) * width + x] = 0.299f * r + 0.587f * g + 0.114f * b;
        }
    }
    if (argb != surface)
        cairo_surface_destroy(argb);
    return grey;
}

GreyImage readStoredPreview(const std::string& path, int page, std::string& reason) {
    librevenge::RVNGFileStream file(path.c_str());
    if (!file.isStructured()) {
        reason = "not a ZIP drawing";
        return {};
    }
    const std::string number = std::to_string(page);
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    if (readMember(file, "previews/page" + number + ".png", bytes)) {
        PngSource source{&bytes};
        surface = cairo_image_surface_create_from_png_stream(readPng, &source);
    } else if (readMember(file, "metadata/thumbnails/page" + number + ".bmp", bytes)) {
        std::string error;
        surface = render::BmpDecoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             bytes.size(), error);
        if (!surface) {
            reason = "unreadable BMP preview: " + error;
            return {};
        }
    } else {
        reason = "no stored preview of page " + number;
        return {};
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        reason = std::string("unreadable preview: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return {};
    }
    GreyImage grey = greyImageOf(surface);
    cairo_surface_destroy(surface);
    if (grey.isNull())
        reason = "preview of absurd dimensions";
    return grey;
}

} // namespace pictavo::bench
