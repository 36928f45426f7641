#include "RendererWarmUp.h"

#include "SvgPage.h"
#include "SvgPageSource.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace pictavo::render {

namespace {

cairo_status_t discard(void*, const unsigned char*, unsigned int) {
    return CAIRO_STATUS_SUCCESS;
}

SvgPageSource warmUpPage() {
    SvgPageSource page;
    page.elementName = "svg";
    page.namespaces = {{"", "http://www.w3.org/2000/svg"}};
    page.attributes = {{"width", "40"}, {"height", "20"}};
    page.hasRootGroup = true;
    page.content = "<g id=\"rootGroup\">"
                   "<path d=\"M1 1L39 19\" stroke=\"#000\" stroke-width=\"0.5\" fill=\"none\"/>"
                   "<rect x=\"2\" y=\"2\" width=\"10\" height=\"6\" fill=\"#c00\"/>";
    for (const char* family : {"serif", "sans-serif", "monospace"})
        page.content +=
            std::string("<text x=\"2\" y=\"16\" font-size=\"8\" font-family=\"") + family + "\">Aa 1</text>";
    page.content += "</g>";
    return page;
}

void paintOnto(const SvgPage& page, cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    std::string error;
    page.render(cr, error);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

std::size_t threadCount() {
    std::error_code ec;
    std::size_t threads = 0;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec))
        ++threads;
    return threads;
}

} // namespace

void RendererWarmUp::run() {
    const std::size_t threadsBefore = threadCount();
    measureAndPaint();
    // pango reads fontconfig's configuration on a thread of its own when its font map is made, and leaves
    // it to end by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (threadCount() > threadsBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RendererWarmUp::measureAndPaint() {
    SvgPage page;
    std::string error;
    // A base file, as conversions have one, so that GIO's file system layer is set up too; nothing is read
    // from it.
    const std::string base = (std::filesystem::temp_directory_path() / "pictavo-warm-up.svg").string();
    if (!page.load(warmUpPage(), base, error))
        return;
    paintOnto(page, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20));
    paintOnto(page, cairo_pdf_surface_create_for_stream(discard, nullptr, 40, 20));
}

} // namespace pictavo::render
