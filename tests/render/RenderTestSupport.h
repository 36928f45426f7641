// Builders for converted document texts and small helpers to look at what the document view produced.
#pragma once

#include "render/Drawing.h"
#include "tests/support/FitToContentScript.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace render_test {

inline const std::string kSvgNamespace = "http://www.w3.org/2000/svg";

// A page as the SVG page writer writes it: root element, root group, content, and the fit-to-content script
// after the root element's end tag.
inline std::string svgPage(const std::string& content,
                           const std::string& size = "width=\"612.0000\" height=\"792.0000\"") {
    return "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           size + " >\n<svg:g id=\"rootGroup\">\n" + content + "</svg:g>\n</svg>\n" +
           testsupport::kFitToContentScript;
}

// The converted document data wrapping the pages, piece by piece as the drawing converter builds it.
inline std::string xhtmlDocument(const std::vector<std::string>& pages) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
        "<body>\n"
        "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            text += "<hr/>\n";
        text += "<!-- \n"
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
                " -->\n";
        text += pages[i] + "\n";
    }
    text += "</body>\n</html>\n";
    return text;
}

// A filled rectangle, the way the page writer writes one (coordinates in points).
inline std::string rect(double x, double y, double w, double h, const std::string& style) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" style=\"" + style + "\"/>\n";
}

// A fresh folder that is removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pictavo-render-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// A 24-bit BMP of one colour, the kind of file the image temp store holds for a bitmap.
inline void writeBmp(const std::filesystem::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     int side = 4) {
    const int rowSize = (side * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowSize * side);
    std::string bytes;
    auto u16 = [&](std::uint32_t v) { bytes += char(v & 0xff), bytes += char((v >> 8) & 0xff); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    bytes += "BM";
    u32(54 + dataSize), u32(0), u32(54);
    u32(40), u32(side), u32(side), u16(1), u16(24), u32(0), u32(dataSize), u32(2835), u32(2835), u32(0),
        u32(0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            bytes += char(b), bytes += char(g), bytes += char(r);
        bytes.append(static_cast<std::size_t>(rowSize - side * 3), '\0');
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// An image surface to paint into, read back pixel by pixel as 0xAARRGGBB.
class Canvas {
  public:
    Canvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_cr(cairo_create(m_surface)) {}
    ~Canvas() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return m_cr; }
    std::uint32_t pixel(int x, int y) const {
        cairo_surface_flush(m_surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

  private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

inline constexpr std::uint32_t kWhite = 0xffffffff;
inline constexpr std::uint32_t kRed = 0xffff0000;
inline constexpr std::uint32_t kGreen = 0xff00ff00;
inline constexpr std::uint32_t kBlue = 0xff0000ff;

// The media boxes of a PDF's pages, in file order; cairo writes page objects uncompressed.
inline std::vector<std::pair<double, double>> pdfPageSizes(const std::string& pdf) {
    std::vector<std::pair<double, double>> sizes;
    static const std::regex mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), mediaBox); it != std::sregex_iterator(); ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// What paint draws onto a vector surface (as the PDF is made), rasterised as it stands onto white: outlines
// at their stated widths, for comparisons with painters that do not widen hairlines as painting onto pixels
// does.
inline pictavo::render::ImageBuffer statedWidths(int width, int height,
                                                 const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* recorder = cairo_create(recording);
    paint(recorder);
    cairo_destroy(recorder);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(recording);
    cairo_surface_flush(surface);
    pictavo::render::ImageBuffer image;
    image.width = width;
    image.height = height;
    image.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.assign(data,
                        data + static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(height));
    cairo_surface_destroy(surface);
    return image;
}

// A page of a drawing as renderPage paints it, but with outlines at their stated widths.
inline pictavo::render::ImageBuffer pageAtStatedWidths(const pictavo::render::Drawing& drawing,
                                                       double scale) {
    const auto box = drawing.pageContentBox(0);
    const auto side = [&](double length) {
        return std::max(1, static_cast<int>(std::ceil(length * scale - 1e-6)));
    };
    return statedWidths(side(box.width), side(box.height), [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        std::string error;
        drawing.withView([&](const auto& view) { return view.paintPage(cr, 0, error); });
    });
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace render_test
