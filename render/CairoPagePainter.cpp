/*
 * Turns the drawing callbacks for a document's first page into a list of cairo operations and a
 * box around what they cover, then replays that list into an image at any scale. Shapes and text
 * are built and measured on a scratch context, and the result is appended to the recording
 * m_target points at: a master page or the page itself. Master pages have to be complete before
 * the page starts, because their operations are copied in at that moment, and a style has to be
 * set before the shapes that use it. contentBox gives the box a caller can hand to paint.
 */
#include "CairoPagePainter.h"

#include "CairoArrowHeads.h"
#include "CairoPathData.h"
#include "CairoShapeStyle.h"
#include "CairoTextRun.h"
#include "EmbeddedImage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pictavo::render {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

// What librsvg gives text that names no font or size.
constexpr const char* kDefaultFontFamily = "Times New Roman";
constexpr double kDefaultFontSize = 12;

// Rounds up so that a partly covered last pixel is kept, but ignores an excess below a millionth:
// 10.2 gives 11 and 10.0000001 gives 10. 32767 is the largest side of a cairo image; the scale is
// not reduced for it, so a longer page is cut off there.
int pixelLength(double length, double scale) {
    const double pixels = std::ceil(length * scale - 1e-6);
    return static_cast<int>(std::clamp(pixels, 1.0, 32767.0));
}

// Works on edges because sizes cannot be compared directly: (0, 0, 10, 10) and (5, 5, 10, 10) give
// (0, 0, 15, 15).
Rect unite(const Rect& a, const Rect& b) {
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

Rect grown(const Rect& r, double by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// The box of the rectangle (x0, y0)-(x1, y1) once m maps it.
Rect mappedBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
    // After a turn any of the four corners can be the outermost, so each one is mapped. The
    // infinities let the first corner set all four limits.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        cairo_matrix_transform_point(&m, &x, &y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {left, top, right - left, bottom - top};
}

// The runs' text with SVG's whitespace handling as the document view does it: line breaks dropped, tabs
// made blanks, runs of blanks joined across the runs, the ends trimmed.
template <class Runs> void collapseWhitespace(Runs& runs) {
    // Starting as if a blank had gone before drops leading blanks. The flag is carried from run to
    // run, so "a " followed by " b" becomes "a " and "b".
    bool lastWasBlank = true;
    decltype(&runs.front().text) lastWithBlank = nullptr;
    for (auto& run : runs) {
        std::string collapsed;
        for (char c : run.text) {
            if (c == '\n' || c == '\r')
                continue;
            if (c == ' ' || c == '\t') {
                if (!lastWasBlank)
                    collapsed += ' ';
                lastWasBlank = true;
            } else {
                collapsed += c;
                lastWasBlank = false;
            }
        }
        // A run that collapses to nothing leaves the pointer alone: the blank that ends the text
        // then still belongs to an earlier run. There is at most one such blank, so a single
        // pop_back after the loop trims the end.
        if (!collapsed.empty())
            lastWithBlank = collapsed.back() == ' ' ? &run.text : nullptr;
        run.text = std::move(collapsed);
    }
    if (lastWithBlank)
        lastWithBlank->pop_back();
}

} // namespace

// One pixel is enough for the scratch surface, since nothing is painted on it and path and glyph
// measurements do not depend on its size. The context is made from m_scratchSurface, which
// therefore has to be initialised first.
CairoPagePainter::CairoPagePainter()
    : m_scratchSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      m_scratch(cairo_create(m_scratchSurface)), m_style(std::make_shared<ShapeStyle>()) {}

CairoPagePainter::~CairoPagePainter() {
    cairo_destroy(m_scratch);
    cairo_surface_destroy(m_scratchSurface);
}

// A cairo context keeps its first error for good and ignores later calls, so the only way on is a
// new one. A path under construction is lost with the old context.
void CairoPagePainter::resetScratch() {
    cairo_destroy(m_scratch);
    m_scratch = cairo_create(m_scratchSurface);
}

// Empty when no page has started or nothing on it had a usable box; paint refuses such a box.
Rect CairoPagePainter::contentBox() const {
    if (!m_page || !m_page->hasBox)
        return {};
    Rect box = m_page->box;
    box.width = std::max(0.0, box.width);
    box.height = std::max(0.0, box.height);
    return box;
}

// Leaves the recording untouched, so a page can be painted again at another scale. A refusal
// before the buffer is set up leaves out as it was; a failure while painting empties it.
bool CairoPagePainter::paint(const Rect& box, double scale, ImageBuffer& out, std::string& error) const {
    if (!m_page || box.isEmpty() || !(scale > 0) || !std::isfinite(scale)) {
        error = "nothing to paint";
        return false;
    }
    const int width = pixelLength(box.width, scale), height = pixelLength(box.height, scale);
    // cairo accepts only a stride that fits its own alignment, so it is asked for one instead of
    // taking width * 4 for granted.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Painted in place on white: every page of memory touched once (page faults are most of what a
    // thumbnail's pixels cost).
    out.width = width;
    out.height = height;
    out.stride = stride;
    // Multiplied as size_t because the largest image, 131068 * 32767 bytes, does not fit in an
    // int.
    out.pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0xff);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(out.pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    // cairo applies the later call first: a point is moved by the box's corner and then scaled.
    // With box.x = 10 and scale 2, x = 15 lands on pixel column 10.
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -box.x, -box.y);
    for (const auto& operation : m_page->operations)
        operation(cr);
    // Errors stick to the context, so one check after all operations is enough, but it has to be
    // read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_destroy(cr);
    // The surface writes into out.pixels without owning it. Finishing completes pending drawing
    // and ends its use of the buffer before the caller gets it.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot paint the page: ") + cairo_status_to_string(status);
        out = {};
        return false;
    }
    return true;
}

void CairoPagePainter::include(const Rect& box) {
    // A box with neither width nor height stands for nothing; one with only one of them is a line.
    if (!(box.width > 0 || box.height > 0) || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.width) || !std::isfinite(box.height))
        return;
    // The first box is taken as it is; uniting it with the default box would stretch the result to
    // the origin.
    m_target->box = m_target->hasBox ? unite(m_target->box, box) : box;
    m_target->hasBox = true;
}

// Later pages are only counted. Their null target keeps their content out of the first page's
// recording.
void CairoPagePainter::startPage(const RVNGPropertyList& propList) {
    ++m_pageCount;
    if (m_pageCount != 1) {
        m_target = nullptr;
        return;
    }
    m_page = std::make_unique<Recording>();
    m_target = m_page.get();
    m_inPage = true;
    // The page begins with its master's content, as the page writer copies it.
    if (const RVNGProperty* master = propList["librevenge:master-page-name"]) {
        const auto it = m_masters.find(master->getStr().cstr());
        if (it != m_masters.end()) {
            // Copied before any of the page's own shapes arrive, so those paint over the master's.
            // The master stays stored, and the copied operations still share its paths, styles and
            // images.
            m_page->operations = it->second->operations;
            if (it->second->hasBox)
                include(it->second->box);
        }
    }
}

// The recording itself stays in m_page, where contentBox and paint read it.
void CairoPagePainter::endPage() {
    m_inPage = false;
    m_target = nullptr;
}

void CairoPagePainter::startMasterPage(const RVNGPropertyList& propList) {
    const RVNGProperty* name = propList["librevenge:master-page-name"];
    // Only the first page is painted: a master defined after it serves none that is.
    if (m_master || !name || m_pageCount > 0)
        return;
    m_masterName = name->getStr().cstr();
    m_master = std::make_unique<Recording>();
    m_target = m_master.get();
}

void CairoPagePainter::endMasterPage() {
    if (!m_master)
        return;
    m_masters[m_masterName] = std::move(m_master);
    // If the page was started while the master was still open, recording goes on into the page;
    // otherwise nothing is recorded until the next start.
    m_target = m_inPage ? m_page.get() : nullptr;
}

void CairoPagePainter::setStyle(const RVNGPropertyList& propList) {
    if (!recording())
        return;
    // A new object each time, because recorded operations hold on to the style that was current
    // when they were made; changing it in place would restyle shapes already recorded.
    auto style = std::make_shared<ShapeStyle>();
    style->properties = propList;
    if (const RVNGPropertyListVector* stops = propList.child("svg:linearGradient"))
        style->gradientStops = *stops;
    else if (const RVNGPropertyListVector* radialStops = propList.child("svg:radialGradient"))
        style->gradientStops = *radialStops;
    m_style = std::move(style);
}

// A layer without a rule is pushed as an empty text, so that each endLayer removes its own entry.
// Layers are followed even while nothing is being recorded.
void CairoPagePainter::startLayer(const RVNGPropertyList& propList) {
    const RVNGProperty* rule = propList["svg:fill-rule"];
    m_layerFillRules.push_back(rule ? rule->getStr().cstr() : "");
}

void CairoPagePainter::endLayer() {
    if (!m_layerFillRules.empty())
        m_layerFillRules.pop_back();
}

// Takes over the path the calling draw method has built on the scratch context, and leaves that
// context with an empty path on each way out, ready for the next shape.
void CairoPagePainter::paintPath() {
    cairo_t* cr = m_scratch;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    const Rect geometry{x1, y1, x2 - x1, y2 - y1};
    // The operation is a std::function, which has to be copyable, and masters' operations really
    // are copied; shared ownership frees the path once, after the last copy.
    std::shared_ptr<cairo_path_t> path(cairo_copy_path(cr), cairo_path_destroy);
    cairo_new_path(cr);
    if (path->status != CAIRO_STATUS_SUCCESS || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        // Whatever put cairo into its error state spoils this shape only.
        resetScratch();
        return;
    }
    std::string layerRule;
    // The innermost layer that names a rule wins: with "evenodd" outside and an empty entry
    // inside, layerRule is "evenodd".
    for (auto it = m_layerFillRules.rbegin(); it != m_layerFillRules.rend() && layerRule.empty(); ++it)
        layerRule = *it;
    std::vector<CairoArrowHeads::Head> heads = CairoArrowHeads::place(*path, m_style->properties);
    // Everything the operation needs is captured now, as the current style and the layers will
    // have changed by the time it runs. The path is appended once for both fill and outline, and
    // the heads go on top.
    m_target->operations.push_back([path, style = m_style, layerRule, geometry, heads](cairo_t* out) {
        cairo_new_path(out);
        cairo_append_path(out, path.get());
        CairoShapeStyle::fill(out, style->properties, style->gradientStops, layerRule, geometry);
        CairoShapeStyle::stroke(out, style->properties);
        cairo_new_path(out);
        CairoArrowHeads::paint(out, heads);
    });
    // Half of the outline lies outside the geometry: a 10 by 10 shape at the origin with an
    // outline of 2 covers (-1, -1, 12, 12).
    include(grown(geometry, CairoShapeStyle::outlineWidth(m_style->properties) / 2));
    // Heads reach beyond the ends of the path, so each adds the box around its four corners.
    for (const CairoArrowHeads::Head& head : heads) {
        double left = head[0], right = head[0], top = head[1], bottom = head[1];
        for (int i = 2; i < 8; i += 2) {
            left = std::min(left, head[i]);
            right = std::max(right, head[i]);
            top = std::min(top, head[i + 1]);
            bottom = std::max(bottom, head[i + 1]);
        }
        include({left, top, right - left, bottom - top});
    }
}

void CairoPagePainter::drawRectangle(const RVNGPropertyList& propList) {
    double x = 0, y = 0, w = 0, h = 0;
    if (!recording() || !CairoPathData::coordinate(propList, "svg:x", x) ||
        !CairoPathData::coordinate(propList, "svg:y", y) ||
        !CairoPathData::coordinate(propList, "svg:width", w) ||
        !CairoPathData::coordinate(propList, "svg:height", h))
        return;
    cairo_t* cr = m_scratch;
    double rx = 0, ry = 0;
    if (CairoPathData::coordinate(propList, "svg:rx", rx) &&
        CairoPathData::coordinate(propList, "svg:ry", ry) && rx > 0 && ry > 0 && w > 0 && h > 0) {
        // Radii stop at half the side, where opposite corners meet; larger ones would make the
        // arcs overlap.
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        cairo_save(cr);
        // In units of the radii each corner is a quarter of a unit circle, which gives elliptical
        // corners when rx and ry differ. With w = 40 and rx = 10, W is 4 and the right-hand
        // centres lie at 3. cairo_arc adds the straight sides between the arcs itself.
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        const double W = w / rx, H = h / ry;
        cairo_new_sub_path(cr);
        cairo_arc(cr, W - 1, 1, 1, -M_PI / 2, 0);
        cairo_arc(cr, W - 1, H - 1, 1, 0, M_PI / 2);
        cairo_arc(cr, 1, H - 1, 1, M_PI / 2, M_PI);
        cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        // The path is already stored with the scaling applied, so restoring the matrix leaves the
        // shape alone and keeps the next one from being scaled.
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, x, y, w, h);
    }
    paintPath();
}

void CairoPagePainter::drawEllipse(const RVNGPropertyList& propList) {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    if (!recording() || !CairoPathData::coordinate(propList, "svg:cx", cx) ||
        !CairoPathData::coordinate(propList, "svg:cy", cy) ||
        !CairoPathData::coordinate(propList, "svg:rx", rx) ||
        !CairoPathData::coordinate(propList, "svg:ry", ry) || !(rx > 0 && ry > 0))
        return;
    cairo_t* cr = m_scratch;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // librevenge turns counter-clockwise.
    if (const RVNGProperty* rotate = propList["librevenge:rotate"])
        cairo_rotate(cr, -CairoShapeStyle::normaliseDegrees(rotate->getDouble()) * M_PI / 180);
    // Set last and thus applied first: the circle is stretched along the ellipse's own axes, then
    // turned, then moved to its centre.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    paintPath();
}

void CairoPagePainter::drawPoints(const RVNGPropertyListVector& points, bool closed) {
    if (!recording() || points.count() < 2)
        return;
    cairo_t* cr = m_scratch;
    bool first = true;
    // A point lacking a coordinate is left out and its neighbours are joined; the first usable
    // point starts the path.
    for (unsigned long i = 0; i < points.count(); ++i) {
        double x = 0, y = 0;
        if (!CairoPathData::coordinate(points[i], "svg:x", x) ||
            !CairoPathData::coordinate(points[i], "svg:y", y))
            continue;
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    // Two points make a line, closed or not.
    if (closed && points.count() > 2)
        cairo_close_path(cr);
    paintPath();
}

void CairoPagePainter::drawPolygon(const RVNGPropertyList& propList) {
    if (const RVNGPropertyListVector* points = propList.child("svg:points"))
        drawPoints(*points, true);
}

void CairoPagePainter::drawPolyline(const RVNGPropertyList& propList) {
    if (const RVNGPropertyListVector* points = propList.child("svg:points"))
        drawPoints(*points, false);
}

void CairoPagePainter::drawPath(const RVNGPropertyList& propList) {
    const RVNGPropertyListVector* path = propList.child("svg:d");
    if (!recording() || !path)
        return;
    CairoPathData::append(m_scratch, *path);
    paintPath();
}

void CairoPagePainter::drawGraphicObject(const RVNGPropertyList& propList) {
    const RVNGProperty* mimeType = propList["librevenge:mime-type"];
    const RVNGProperty* data = propList["office:binary-data"];
    double x = 0, y = 0, w = 0, h = 0;
    if (!recording() || !mimeType || mimeType->getStr().size() == 0 || !data ||
        !CairoPathData::coordinate(propList, "svg:x", x) ||
        !CairoPathData::coordinate(propList, "svg:y", y) ||
        !CairoPathData::coordinate(propList, "svg:width", w) ||
        !CairoPathData::coordinate(propList, "svg:height", h))
        return;
    // Mirrored and turned about the frame's centre.
    const RVNGProperty* mirrorH = propList["draw:mirror-horizontal"];
    const RVNGProperty* mirrorV = propList["draw:mirror-vertical"];
    const RVNGProperty* rotate = propList["librevenge:rotate"];
    // The matrix calls below take effect from the last to the first: the centre goes to the
    // origin, the frame is turned, then mirrored, then moved back. Mirroring a frame from x = 10
    // to 30 about its centre 20 takes its left edge to 30.
    const double cx = x + w / 2, cy = y + h / 2;
    cairo_matrix_t frame;
    cairo_matrix_init_translate(&frame, cx, cy);
    cairo_matrix_scale(&frame, mirrorH && mirrorH->getInt() ? -1 : 1, mirrorV && mirrorV->getInt() ? -1 : 1);
    if (rotate)
        cairo_matrix_rotate(&frame, CairoShapeStyle::normaliseDegrees(rotate->getDouble()) * M_PI / 180);
    cairo_matrix_translate(&frame, -cx, -cy);
    // The frame counts whether or not its image can be shown, as in the document view.
    include(mappedBox(frame, x, y, x + w, y + h));

    // shared_ptr calls its deleter for a null pointer too, which cairo_surface_destroy accepts.
    std::shared_ptr<cairo_surface_t> image(EmbeddedImage::decode(mimeType, data), cairo_surface_destroy);
    if (!image || !(w > 0 && h > 0))
        return;
    m_target->operations.push_back([image, frame, x, y, w, h](cairo_t* out) {
        // Stretched to the frame, whatever the image's own proportions.
        const int imageWidth = cairo_image_surface_get_width(image.get());
        const int imageHeight = cairo_image_surface_get_height(image.get());
        cairo_save(out);
        cairo_transform(out, &frame);
        cairo_translate(out, x, y);
        // One unit becomes one image pixel: an image 50 pixels wide in a frame of 100 is scaled by
        // 2.
        cairo_scale(out, w / imageWidth, h / imageHeight);
        cairo_set_source_surface(out, image.get(), 0, 0);
        // Scaling samples a little beyond the image's border. Repeating the edge pixels there
        // keeps the edges from fading into transparency.
        cairo_pattern_set_extend(cairo_get_source(out), CAIRO_EXTEND_PAD);
        cairo_rectangle(out, 0, 0, imageWidth, imageHeight);
        cairo_fill(out);
        cairo_restore(out);
    });
}

// Text is only collected until endTextObject, since blanks are joined across runs and the position
// depends on the whole frame. Without a recording m_inText is not set here, and the span and text
// calls test it.
void CairoPagePainter::startTextObject(const RVNGPropertyList& propList) {
    if (!recording())
        return;
    m_inText = true;
    m_textFrame = propList;
    m_runs.clear();
}

// Stored whether or not anything is being recorded, as definitions may come before the page. A
// later one with the same id replaces the earlier.
void CairoPagePainter::defineCharacterStyle(const RVNGPropertyList& propList) {
    if (const RVNGProperty* id = propList["librevenge:span-id"])
        m_spanStyles[id->getInt()] = propList;
}

void CairoPagePainter::openSpan(const RVNGPropertyList& propList) {
    if (!m_inText)
        return;
    // A defined character style replaces the run's own properties entirely.
    const RVNGPropertyList* style = &propList;
    if (const RVNGProperty* id = propList["librevenge:span-id"]) {
        const auto it = m_spanStyles.find(id->getInt());
        if (it != m_spanStyles.end())
            style = &it->second;
    }
    // The style is copied, so defining the same id again does not change runs already collected.
    m_runs.push_back({*style, {}, true});
}

// The run stays in the list; text that follows it outside a span finds it closed and gets a run of
// its own.
void CairoPagePainter::closeSpan() {
    if (m_inText && !m_runs.empty())
        m_runs.back().open = false;
}

void CairoPagePainter::insertText(const librevenge::RVNGString& text) {
    if (!m_inText)
        return;
    // Text outside any span has the text element's own (default) style.
    if (m_runs.empty() || !m_runs.back().open)
        m_runs.push_back({RVNGPropertyList(), {}, false});
    m_runs.back().text.append(text.cstr(), text.size());
}

void CairoPagePainter::insertTab() {
    insertText("\t");
}
void CairoPagePainter::insertSpace() {
    insertText(" ");
}
// Dropped again by collapseWhitespace, so a text object stays on a single baseline.
void CairoPagePainter::insertLineBreak() {
    insertText("\n");
}

void CairoPagePainter::endTextObject() {
    if (!m_inText)
        return;
    m_inText = false;
    collapseWhitespace(m_runs);
    // Text of nothing but blanks leaves no operation and does not enlarge the page's box.
    if (std::none_of(m_runs.begin(), m_runs.end(), [](const TextRun& run) { return !run.text.empty(); }))
        return;

    // Placed as the page writer places it: on the frame's bottom edge unless aligned, in inches.
    const RVNGPropertyList& frame = m_textFrame;
    double x = 0, y = 0;
    if (frame["svg:x"] && frame["svg:y"]) {
        x = CairoShapeStyle::points(*frame["svg:x"]) / 72;
        y = CairoShapeStyle::points(*frame["svg:y"]) / 72;
    }
    const RVNGProperty* widthProp = frame["svg:width"];
    const RVNGProperty* heightProp = frame["svg:height"];
    // The centre for turning is taken from the frame before the left padding moves x, so padding
    // shifts the text but not the point it turns about.
    const double midX = widthProp ? x + CairoShapeStyle::points(*widthProp) / 72 / 2 : x;
    const double h = heightProp ? CairoShapeStyle::points(*heightProp) / 72 : 0;
    const double midY = y + h / 2;
    // For a frame with y = 1 and h = 2 the baseline is 3 without an alignment, 2 for "middle", 3
    // less the padding for "bottom" and 1 for any other value.
    double baseline = y + h;
    if (const RVNGProperty* align = frame["draw:textarea-vertical-align"]) {
        const librevenge::RVNGString alignment = align->getStr();
        baseline = alignment == "middle" ? midY : y;
        if (alignment == "bottom") {
            baseline += h;
            if (const RVNGProperty* padding = frame["fo:padding-bottom"])
                baseline -= padding->getDouble();
        }
    }
    if (const RVNGProperty* padding = frame["fo:padding-left"])
        x += padding->getDouble();
    cairo_matrix_t placement;
    cairo_matrix_init_identity(&placement);
    if (const RVNGProperty* rotate = frame["librevenge:rotate"]) {
        const double angle = CairoShapeStyle::normaliseDegrees(rotate->getDouble());
        if (angle != 0) {
            cairo_matrix_translate(&placement, 72 * midX, 72 * midY);
            cairo_matrix_rotate(&placement, angle * M_PI / 180);
            cairo_matrix_translate(&placement, -72 * midX, -72 * midY);
        }
    }
    const double penY = 72 * baseline;
    double penX = 72 * x;
    // A matrix with infinite or undefined entries would put the painting context into its lasting
    // error state and fail the whole page, so only this text is dropped.
    if (!std::isfinite(penX) || !std::isfinite(penY) || !std::isfinite(placement.xx) ||
        !std::isfinite(placement.x0) || !std::isfinite(placement.y0))
        return;

    // Measured here; painted by the operation below, run after run along the baseline.
    cairo_t* cr = m_scratch;
    cairo_save(cr);
    CairoTextRun::setOptions(cr);
    std::vector<CairoTextRun> placed;
    Rect inked;
    for (const TextRun& run : m_runs) {
        if (run.text.empty())
            continue;
        const RVNGPropertyList& style = run.style;
        const RVNGProperty* sizeProp = style["fo:font-size"];
        CairoTextRun p;
        p.size = sizeProp ? sizeProp->getDouble() : kDefaultFontSize;
        // Skipped without moving the pen, so the next run takes this one's place.
        if (!(p.size > 0) || !std::isfinite(p.size))
            continue;
        const RVNGProperty* family = style["style:font-name"];
        p.family = family ? family->getStr().cstr() : kDefaultFontFamily;
        const RVNGProperty* weight = style["fo:font-weight"];
        const RVNGProperty* slant = style["fo:font-style"];
        p.italic = slant && (slant->getStr() == "italic" || slant->getStr() == "oblique");
        p.bold = weight && (weight->getStr() == "bold" || weight->getDouble() >= 600);
        CairoShapeStyle::parseColour(style["fo:color"], p.red, p.green, p.blue);
        if (const RVNGProperty* opacity = style["svg:fill-opacity"])
            p.alpha = std::clamp(opacity->getDouble(), 0.0, 1.0);
        // The font has to be set on the context before layOut and cairo_glyph_extents, which
        // measure with whatever font is current there.
        p.select(cr);
        // layOut returns where the next run begins; it is kept even when the run yields no glyphs
        // to paint.
        penX = p.layOut(cr, run.text, penX, penY);
        if (p.glyphs.empty())
            continue;
        // The glyphs' ink, as the document view measures text.
        cairo_text_extents_t extents{};
        cairo_glyph_extents(cr, p.glyphs.data(), static_cast<int>(p.glyphs.size()), &extents);
        // Blanks have no ink and add nothing to the box, though their run is still placed.
        if (extents.width > 0 && extents.height > 0) {
            // Measured from the first glyph's origin.
            const Rect ink{p.glyphs.front().x + extents.x_bearing, p.glyphs.front().y + extents.y_bearing,
                           extents.width, extents.height};
            inked = inked.isEmpty() ? ink : unite(inked, ink);
        }
        placed.push_back(std::move(p));
    }
    cairo_restore(cr);
    // Checked once for all runs, because an error in any of them sticks; the whole text object is
    // then given up.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        resetScratch();
        return;
    }
    if (placed.empty())
        return;
    m_target->operations.push_back([placed = std::move(placed), placement](cairo_t* out) {
        cairo_save(out);
        cairo_transform(out, &placement);
        // Font options do not travel with the glyphs, so the painting context gets the same ones
        // the text was measured with.
        CairoTextRun::setOptions(out);
        for (const CairoTextRun& run : placed)
            run.paint(out);
        cairo_restore(out);
    });
    // The ink was measured unturned, so its box goes through the same placement as the glyphs.
    if (!inked.isEmpty())
        include(mappedBox(placement, inked.x, inked.y, inked.x + inked.width, inked.y + inked.height));
}

} // namespace pictavo::render
