// Per drawing, in one run, each the fastest of its repeats: the SVG conversion as it was before the SVG
// document export (the converted text written with its images copied beside it), then the exports through
// Drawing, each from the drawing file to the finished files: SVG document with PNG images beside, PNG pages
// at 96 dpi, and the one-sheet PDF. Prints each time and the SVG export's ratio to the old SVG output, and
// what a viewer export that paints adds: loading a view of its own over the converted drawing.
//
//   bench_export [-n REPEATS] [-o SCRATCH_FOLDER] [--svg-only] FOLDER|DRAWING...
//
// --svg-only times the old SVG output and the SVG export alone (the PNG and PDF columns show 0).
#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "base/NotificationCenter.h"
#include "core/CDR2SVG.h"
#include "core/TMPManager.h"
#include "render/Drawing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

int g_repeats = 3;
bool g_svgOnly = false;

// Fastest of the repeats in milliseconds; the folder is emptied after each.
double timeMs(const fs::path& folder, const std::function<bool()>& work, bool& ok) {
    double best = 1e300;
    ok = true;
    for (int i = 0; i < g_repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ok = work() && ok;
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
    }
    return best;
}

// What the SVG output did before: the converted text with bare image names, written durably under a free
// name, and the drawing's images copied beside it.
bool oldSvgOutput(const std::string& drawing, const std::string& folder) {
    CDR2SVG converter(drawing);
    std::vector<std::string> urls;
    auto& center = NotificationCenter::defaultCenter();
    const auto token =
        center.addObserver(kTMPManagerDidSavedFileNotification, &converter, [&](const Notification& n) {
            urls.push_back(n.userInfo.at(kTMPManagerFilePathKey));
        });
    ConversionError error;
    const bool converted = converter.convertToSVG(error);
    center.removeObserver(token);
    bool ok = converted;
    if (converted) {
        std::string text = *converter.svgData();
        for (const auto& url : urls) {
            const std::string name = lastPathComponent(url);
            for (auto pos = text.find(url); pos != std::string::npos; pos = text.find(url, pos + name.size()))
                text.replace(pos, url.size(), name);
        }
        for (const auto& url : urls) {
            std::error_code ec;
            fs::copy_file(*pathFromFileURL(url), fs::path(folder) / lastPathComponent(url), ec);
            ok = ok && !ec;
        }
        std::string temp, finalPath, message;
        int fd = -1;
        ok = ok && createTemporaryFileIn(folder, temp, fd, message) &&
             writeAllAndClose(fd, text, true, message) &&
             publishUnderFreeName(temp, folder, "drawing", "svg", finalPath, message);
    }
    for (const auto& url : urls)
        ::unlink(pathFromFileURL(url)->c_str());
    return ok;
}

bool exportDrawing(const std::string& drawing, const std::function<bool(const render::Drawing&)>& write,
                   render::Drawing::Prepare prepare = render::Drawing::Prepare::Nothing) {
    ConversionError error;
    const auto opened = render::Drawing::open(drawing, error, prepare);
    return opened && write(*opened);
}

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
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    std::string scratchParent = fs::temp_directory_path().string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            g_repeats = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            scratchParent = argv[++i];
        else if (std::strcmp(argv[i], "--svg-only") == 0)
            g_svgOnly = true;
        else
            inputs.emplace_back(argv[i]);
    }
    if (inputs.empty()) {
        std::fprintf(stderr,
                     "usage: bench_export [-n REPEATS] [-o SCRATCH_FOLDER] [--svg-only] FOLDER|DRAWING...\n");
        return 2;
    }
    std::string scratch = (fs::path(scratchParent) / "bench-export-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("bench_export: scratch folder");
        return 1;
    }
    const std::string folder = scratch;
    const document::ExportTarget target{folder, "drawing"};

    double oldTotal = 0, svgTotal = 0, pngTotal = 0, pdfTotal = 0, viewTotal = 0;
    std::printf("%-58s %9s %9s %7s %9s %9s %9s\n", "drawing", "old svg", "svg ms", "svg/old", "png ms",
                "pdf ms", "view ms");
    for (const auto& drawing : drawingsIn(inputs)) {
        const std::string path = drawing.string();
        bool ok = false;
        const double oldMs = timeMs(
            folder, [&] { return oldSvgOutput(path, folder); }, ok);
        if (!ok)
            continue; // drawings that do not convert are not exports
        const double svgMs = timeMs(
            folder,
            [&] {
                return exportDrawing(
                    path,
                    [&](const render::Drawing& d) {
                        document::ExportResult result;
                        std::string error;
                        return d.writeSVG(target, {}, result, error);
                    },
                    render::Drawing::Prepare::SvgImages); // as the converter opens for SVG
            },
            ok);
        const double pngMs = g_svgOnly ? 0
                                       : timeMs(
                                             folder,
                                             [&] {
                                                 return exportDrawing(path, [&](const render::Drawing& d) {
                                                     document::ExportResult result;
                                                     std::string error;
                                                     return d.writePNG(target, {}, result, error);
                                                 });
                                             },
                                             ok);
        const double pdfMs = g_svgOnly
                                 ? 0
                                 : timeMs(
                                       folder,
                                       [&] {
                                           return exportDrawing(path, [&](const render::Drawing& d) {
                                               document::ExportResult result;
                                               std::string error;
                                               return d.writePDF(target, PdfLayout::Sheet, result, error);
                                           });
                                       },
                                       ok);
        double viewMs = 0;
        if (!g_svgOnly) {
            ConversionError openError;
            if (const auto opened = render::Drawing::open(path, openError))
                viewMs = timeMs(
                    folder,
                    [&] {
                        std::string error;
                        return opened->withOwnView(error) != nullptr;
                    },
                    ok);
        }
        oldTotal += oldMs;
        svgTotal += svgMs;
        pngTotal += pngMs;
        pdfTotal += pdfMs;
        viewTotal += viewMs;
        std::printf("%-58.58s %9.1f %9.1f %7.3f %9.1f %9.1f %9.1f\n", drawing.filename().c_str(), oldMs,
                    svgMs, svgMs / oldMs, pngMs, pdfMs, viewMs);
        std::fflush(stdout);
    }
    std::printf("%-58s %9.1f %9.1f %7.3f %9.1f %9.1f %9.1f\n", "TOTAL", oldTotal, svgTotal,
                svgTotal / oldTotal, pngTotal, pdfTotal, viewTotal);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::remove_all(TMPManager::sharedManager().directory(), ec);
    return 0;
}
