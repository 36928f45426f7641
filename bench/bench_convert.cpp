// Per drawing, in one run: libcdr's parse into a drawing interface that does
// nothing (the floor), the conversion to SVG, librsvg rendering the converted
// pages, and the conversion to PDF. Prints each time and the ratios.
//
//   bench_convert [-n REPEATS] FOLDER|DRAWING...
#include "bench/NullDrawingInterface.h"
#include "core/CDR2SVG.h"
#include "core/TMPManager.h"
#include "render/DocumentView.h"

#include <cairo-pdf.h>
#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

// main raises a smaller -n to 1, so timeMs runs the work at least once and its starting value of
// 1e300 gets replaced.
int g_repeats = 3;

// Fastest of the repeats, in milliseconds: the figure least disturbed by the machine.
double timeMs(const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < g_repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Reporting success keeps cairo writing, so the PDF is still generated in full but no disk time is
// measured.
cairo_status_t discard(void*, const unsigned char*, unsigned int) {
    return CAIRO_STATUS_SUCCESS;
}

// librsvg drawing the standalone pages onto a PDF surface that throws the bytes away.
void renderPages(const std::vector<std::string>& pages, const std::string& imageFolder) {
    // The 100 × 100 is provisional: a page that loads sets its own size before it is drawn.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, 100, 100);
    // This file need not exist; librsvg resolves relative links against its folder.
    GFile* base = g_file_new_for_path((imageFolder + "/page.svg").c_str());
    for (const auto& page : pages) {
        GError* error = nullptr;
        // The stream reads the string in place without a copy, so the page must outlive it.
        GInputStream* input = g_memory_input_stream_new_from_data(page.data(), page.size(), nullptr);
        RsvgHandle* handle =
            rsvg_handle_new_from_stream_sync(input, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
        if (handle) {
            double w = 0, h = 0;
            rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
            // A size under one pixel, or one left at 0, becomes 1 so that the page has an area.
            w = std::max(1.0, w);
            h = std::max(1.0, h);
            // Cairo wants the size set before anything is drawn on the current page.
            cairo_pdf_surface_set_size(surface, w, h);
            cairo_t* cr = cairo_create(surface);
            RsvgRectangle viewport{0, 0, w, h};
            rsvg_handle_render_document(handle, cr, &viewport, nullptr);
            cairo_destroy(cr);
            cairo_surface_show_page(surface);
            g_object_unref(handle);
        }
        if (error)
            g_error_free(error);
        g_object_unref(input);
    }
    g_object_unref(base);
    // Finishing writes out the rest of the PDF, so that work belongs to the timing as well.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// Folders are searched one level deep for .cdr files; a path that isn't a folder is taken whatever
// its extension.
std::vector<fs::path> drawingsIn(const std::vector<std::string>& inputs) {
    std::vector<fs::path> result;
    for (const auto& input : inputs) {
        if (fs::is_directory(input)) {
            for (const auto& entry : fs::directory_iterator(input))
                if (entry.path().extension() == ".cdr")
                    result.push_back(entry.path());
        } else {
            result.emplace_back(input);
        }
    }
    // Directory order is unspecified; sorting gives the same table order on each run.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            g_repeats = std::max(1, std::atoi(argv[++i]));
        else
            inputs.emplace_back(argv[i]);
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: bench_convert [-n REPEATS] FOLDER|DRAWING...\n");
        return 2;
    }
    // Base folder for the pages' images and home of bench.pdf; it is removed at the end.
    const std::string imageFolder = TMPManager::sharedManager().directory();
    double floorTotal = 0, svgTotal = 0, renderTotal = 0, pdfTotal = 0;
    std::printf("%-58s %9s %9s %7s %9s %9s %7s\n", "drawing", "parse ms", "svg ms", "svg/p", "render ms",
                "pdf ms", "pdf/(p+r)");
    for (const auto& drawing : drawingsIn(inputs)) {
        const std::string path = drawing.string();
        bool parsed = false;
        const double floorMs = timeMs([&] {
            // A fresh stream per repeat puts opening and reading the file into the floor figure.
            librevenge::RVNGFileStream stream(path.c_str());
            bench::NullDrawingInterface nothing;
            parsed =
                libcdr::CDRDocument::isSupported(&stream) && libcdr::CDRDocument::parse(&stream, &nothing);
        });
        // A drawing that doesn't parse, or below yields no SVG, gets no row and adds nothing to
        // the totals.
        if (!parsed)
            continue;
        std::shared_ptr<const std::string> text;
        const double svgMs = timeMs([&] {
            // A new converter each time, so a repeat can't reuse an earlier one's result.
            CDR2SVG converter(path);
            ConversionError error;
            converter.convertToSVG(error);
            text = converter.svgData();
        });
        if (!text)
            continue;
        render::DocumentView view;
        std::string error;
        // Loading and splitting into pages happen outside the clock; the render figure covers
        // renderPages alone.
        view.load(*text, imageFolder, error);
        const std::vector<std::string> pages = view.standalonePages();
        const double renderMs = timeMs([&] { renderPages(pages, imageFolder); });
        const std::string pdfPath = imageFolder + "/bench.pdf";
        // Starts again from the drawing: conversion, loading and writing all count, which is why
        // the ratio sets it against parse plus render.
        const double pdfMs = timeMs([&] {
            CDR2SVG converter(path);
            ConversionError conversionError;
            converter.convertToSVG(conversionError);
            render::DocumentView pdfView;
            std::string message;
            pdfView.load(*converter.svgData(), imageFolder, message);
            pdfView.writePDF(pdfPath, PdfLayout::Sheet, message);
        });
        floorTotal += floorMs;
        svgTotal += svgMs;
        renderTotal += renderMs;
        pdfTotal += pdfMs;
        // With parse 10, svg 12, render 30 and pdf 50 ms the ratios are 12 / 10 = 1.2 and 50 / (10
        // + 30) = 1.25.
        std::printf("%-58.58s %9.1f %9.1f %7.3f %9.1f %9.1f %7.3f\n", drawing.filename().c_str(), floorMs,
                    svgMs, svgMs / floorMs, renderMs, pdfMs, pdfMs / (floorMs + renderMs));
        std::fflush(stdout);
    }
    // Ratios of the sums, so slow drawings weigh more: parses of 10 and 90 ms with conversions of
    // 20 and 90 ms give 110 / 100 = 1.1, not the mean 1.5.
    std::printf("%-58s %9.1f %9.1f %7.3f %9.1f %9.1f %7.3f\n", "TOTAL", floorTotal, svgTotal,
                svgTotal / floorTotal, renderTotal, pdfTotal, pdfTotal / (floorTotal + renderTotal));
    std::error_code ec;
    // With the error code, a failed removal doesn't throw after the results are printed.
    fs::remove_all(imageFolder, ec);
    return 0;
}
