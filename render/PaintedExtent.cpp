#include "render/PaintedExtent.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace pictavo::render {

namespace {

// Recorded extents are whole units rounded outwards; anything that reaches further than this beyond the
// measured box was painted by something librsvg's ink box leaves out (a filter's result, above all).
constexpr double kRoundingSlack = 1.5;
// The check for such paint rasterises at one pixel per unit, but never more pixels than this (a page can
// be huge): 16 MB of ARGB.
constexpr double kMaxCheckPixels = 4.0 * 1024 * 1024;

// A box with neither width nor height stands for nothing (librsvg's answer for nothing at all); one with
// only one of them is a line and still has a place.
bool isNothing(const Rect& r) {
    return !(r.width > 0 || r.height > 0);
}

Rect unite(const Rect& a, const Rect& b) {
    if (isNothing(a))
        return b;
    if (isNothing(b))
        return a;
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

Rect intersect(const Rect& a, const Rect& b) {
    if (isNothing(a) || isNothing(b))
        return {};
    const double left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double bottom = std::min(a.y + a.height, b.y + b.height);
    if (right < left || bottom < top)
        return {};
    return {left, top, right - left, bottom - top};
}

Rect withoutNegativeSize(Rect r) {
    if (!(r.width > 0))
        r.width = 0;
    if (!(r.height > 0))
        r.height = 0;
    return r;
}

bool reachesBeyond(const Rect& outer, const Rect& inner, double slack) {
    if (isNothing(inner))
        return !isNothing(outer);
    return outer.x < inner.x - slack || outer.y < inner.y - slack ||
           outer.x + outer.width > inner.x + inner.width + slack ||
           outer.y + outer.height > inner.y + inner.height + slack;
}

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

// What the element paints as cairo records it: exact shapes, whole units rounded outwards, and the whole
// region of every filter whether the filter paints there or not.
Rect recordedExtent(RsvgHandle* handle, const char* elementId, const RsvgRectangle& viewport) {
    Surface surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    Context cr(cairo_create(surface.get()));
    GError* error = nullptr;
    if (!rsvg_handle_render_layer(handle, cr.get(), elementId, &viewport, &error)) {
        g_clear_error(&error);
        return {};
    }
    cr.reset();
    Rect extent;
    cairo_recording_surface_ink_extents(surface.get(), &extent.x, &extent.y, &extent.width, &extent.height);
    return extent;
}

// The pixels the element really covers inside region, found by painting it.
Rect rasterExtent(RsvgHandle* handle, const char* elementId, const RsvgRectangle& viewport,
                  const Rect& region, double& unitsPerPixel) {
    const double scale = std::min(1.0, std::sqrt(kMaxCheckPixels / (region.width * region.height)));
    const int width = std::max(1, static_cast<int>(std::ceil(region.width * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(region.height * scale)));
    unitsPerPixel = 1 / scale;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -region.x, -region.y);
    GError* error = nullptr;
    const bool painted = rsvg_handle_render_layer(handle, cr.get(), elementId, &viewport, &error);
    g_clear_error(&error);
    cr.reset();
    if (!painted || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};

    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if (row[x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    return {region.x + left / scale, region.y + top / scale, (right + 1 - left) / scale,
            (bottom + 1 - top) / scale};
}

} // namespace

bool PaintedExtent::measure(RsvgHandle* handle, const char* elementId, const Rect& viewport, Rect& box,
                            std::string& error, bool mayFilter) {
    const RsvgRectangle rsvgViewport{viewport.x, viewport.y, viewport.width, viewport.height};
    RsvgRectangle ink{}, logical{};
    GError* measureError = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle, elementId, &rsvgViewport, &ink, &logical,
                                            &measureError)) {
        error = measureError && measureError->message ? measureError->message : "unknown librsvg error";
        g_clear_error(&measureError);
        return false;
    }
    const Rect geometry{logical.x, logical.y, logical.width, logical.height};

    // An ink box inside the geometry box adds nothing, stray origin or not, and without filters nothing
    // paints beyond the ink box: the box is the geometry box, and the recording below is not needed.
    const Rect inkBounds{ink.x, ink.y, ink.width, ink.height};
    if (!mayFilter && !isNothing(geometry) && !reachesBeyond(inkBounds, geometry, 0)) {
        box = withoutNegativeSize(geometry);
        return true;
    }

    // librsvg's ink box has the outlines, but it also takes in the origin for a shape that fills no area
    // (a straight line) and leaves out what filters add. The recorded extent has neither fault, only
    // coarser edges, so where both agree the ink box gives the exact edge.
    const Rect recorded = recordedExtent(handle, elementId, rsvgViewport);
    const Rect inkBox = intersect(inkBounds, recorded);
    box = unite(geometry, inkBox);

    // Filters are recorded as their whole region: paint them to see where a shadow really lands.
    if (reachesBeyond(recorded, box, kRoundingSlack)) {
        double unitsPerPixel = 1;
        const Rect painted = rasterExtent(handle, elementId, rsvgViewport, recorded, unitsPerPixel);
        if (isNothing(box)) {
            box = painted;
        } else if (!isNothing(painted)) {
            // Only edges that reach clearly further count: the raster's own edges are a pixel coarse.
            const double left = painted.x < box.x - unitsPerPixel ? painted.x : box.x;
            const double top = painted.y < box.y - unitsPerPixel ? painted.y : box.y;
            const double boxRight = box.x + box.width, paintedRight = painted.x + painted.width;
            const double boxBottom = box.y + box.height, paintedBottom = painted.y + painted.height;
            const double right = paintedRight > boxRight + unitsPerPixel ? paintedRight : boxRight;
            const double bottom = paintedBottom > boxBottom + unitsPerPixel ? paintedBottom : boxBottom;
            box = {left, top, right - left, bottom - top};
        }
    }

    box = withoutNegativeSize(box);
    return true;
}

} // namespace pictavo::render
