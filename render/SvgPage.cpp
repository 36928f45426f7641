#include "render/SvgPage.h"

#include "fonts/FontConfiguration.h"
#include "render/PaintedExtent.h"
#include "render/TextPathLetters.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

namespace pictavo::render {

namespace {

// CSS units: 1in is 96 user units, as in a browser (librsvg's own default is 90).
constexpr double kCssDpi = 96;
// What a browser gives an svg element that states no size.
constexpr double kDefaultWidth = 300;
constexpr double kDefaultHeight = 150;

std::string takeMessage(GError* error) {
    std::string message = error && error->message ? error->message : "unknown librsvg error";
    if (error)
        g_error_free(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

RsvgRectangle toRsvg(const Rect& r) {
    return RsvgRectangle{r.x, r.y, r.width, r.height};
}

// Device pixels per user unit at the current transformation (their geometric mean when the two axes
// differ); 0 when painting onto something other than pixels.
double pixelScale(cairo_t* cr) {
    if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

} // namespace

void SvgPage::HandleUnref::operator()(RsvgHandle* handle) const {
    g_object_unref(handle);
}

SvgPage::SvgPage() = default;
SvgPage::~SvgPage() = default;
SvgPage::SvgPage(SvgPage&&) noexcept = default;
SvgPage& SvgPage::operator=(SvgPage&&) noexcept = default;

bool SvgPage::load(const document::SvgPageSource& source, const std::string& baseFile, std::string& error,
                   Framing framing) {
    m_handle.reset();
    m_fitted = false;
    m_ownUnits = false;
    m_pageRect = false;
    m_box = {};
    m_appliedStylesheet.clear();
    m_hairlineReach = 0;

    const std::optional<Rect> pageRect = framing == Framing::Page ? source.pageRect() : std::nullopt;
    // The content is handed over in place, framed by the rebuilt start and end tags: no copy of the page.
    // A page shown as its page rectangle is loaded in its own user units too, since that is what the
    // rectangle and the viewBox written on export are in.
    const bool fits = source.hasRootGroup || pageRect;
    const std::string start = fits ? source.unscaledStartTag() : source.startTag();
    const std::string end = source.endTag();
    GInputStream* stream = g_memory_input_stream_new();
    auto add = [stream](const std::string& piece) {
        g_memory_input_stream_add_data(G_MEMORY_INPUT_STREAM(stream), piece.data(),
                                       static_cast<gssize>(piece.size()), nullptr);
    };
    // Our free faces for the designers' families, before the first text is measured in this process; a
    // page without text leaves fontconfig unloaded.
    if (source.content.find("<text") != std::string::npos)
        fonts::FontConfiguration::install();
    // librsvg paints nothing of text set along a curve: it gets the letters placed one by one.
    const std::optional<std::string> lettered = placeTextPathLetters(source);
    const std::string& content = lettered ? *lettered : source.content;
    add(start);
    add(content);
    add(end);
    GFile* base = baseFile.empty() ? nullptr : g_file_new_for_path(baseFile.c_str());
    GError* loadError = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &loadError);
    g_object_unref(stream);
    if (base)
        g_object_unref(base);
    if (!handle) {
        error = takeMessage(loadError);
        return false;
    }
    m_handle.reset(handle);
    m_ownUnits = fits;
    rsvg_handle_set_dpi(handle, kCssDpi);
    m_hairlines = HairlineStyle(content);

    // The page's own size: what it shows at when it does not fit to its content, and what percentages
    // refer to when it does.
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox,
                                             &viewBox);
        width = hasViewBox ? viewBox.width : kDefaultWidth;
        height = hasViewBox ? viewBox.height : kDefaultHeight;
    }
    m_viewport = {0, 0, width, height};

    if (pageRect) {
        // Nothing to measure: what lies outside the page is clipped away as on paper.
        m_box = *pageRect;
        m_fitted = true;
        m_pageRect = true;
        return true;
    }
    if (!source.hasRootGroup) {
        // Nothing for the page's script to measure: the page shows as its attributes say.
        m_box = m_viewport;
        return true;
    }

    // Without a viewBox the viewport only places the page's origin, so the box comes out in user units.
    std::string measureError;
    // Any mention of a filter (element, attribute or style) counts: a false alarm only costs time.
    const bool mayFilter = content.find("filter") != std::string::npos;
    if (!PaintedExtent::measure(handle, "#rootGroup", m_viewport, m_box, measureError, mayFilter)) {
        error = "cannot measure the page: " + measureError;
        m_handle.reset();
        return false;
    }
    m_fitted = true;
    return true;
}

bool SvgPage::render(cairo_t* cr, std::string& error) const {
    return renderArea(cr, m_box, error);
}

bool SvgPage::renderArea(cairo_t* cr, const Rect& area, std::string& error) const {
    if (!m_handle || area.isEmpty())
        return true;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, area.width, area.height);
    cairo_clip(cr);
    cairo_translate(cr, -area.x, -area.y);
    // Set again only when the scale changes: librsvg cascades the whole page anew. Until an outline needs
    // widening the page keeps no stylesheet at all.
    const double scale = pixelScale(cr);
    if (m_hairlines.widens(scale))
        m_hairlineReach = std::max(m_hairlineReach, HairlineStyle::pixelSize(scale));
    std::string stylesheet = m_hairlines.stylesheet(scale, m_hairlineReach);
    if (stylesheet != m_appliedStylesheet) {
        GError* styleError = nullptr;
        if (rsvg_handle_set_stylesheet(m_handle.get(), reinterpret_cast<const guint8*>(stylesheet.data()),
                                       stylesheet.size(), &styleError))
            m_appliedStylesheet = std::move(stylesheet);
        else if (styleError) // painted with the stated widths: faint, but painted
            g_error_free(styleError);
    }
    const RsvgRectangle viewport = toRsvg(m_viewport);
    GError* renderError = nullptr;
    const bool ok = rsvg_handle_render_document(m_handle.get(), cr, &viewport, &renderError);
    cairo_restore(cr);
    if (!ok)
        error = takeMessage(renderError);
    return ok;
}

} // namespace pictavo::render
