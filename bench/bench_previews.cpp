// How page 1 of each drawing looks against the picture the authoring application stored of it (ZIP
// drawings: previews/page1.png or metadata/thumbnails/page1.bmp, about 256 px, the page area only). Page 1
// is rendered at the stored picture's size in both framings, the whole page and the crop to its content
// (stretched to that size, as it would be compared by eye), and the two are compared as grey SSIM. Prints
// one line per drawing, the medians, and the ten lowest in page framing. Measures only; nothing is judged.
//
//   bench_previews [--baseline FILE] [--save FILE] [--dump FOLDER] FOLDER|DRAWING...
//
// --save writes "name<TAB>content<TAB>page" per drawing; --baseline reads such a file from an earlier
// build and lists every drawing whose page framing now scores lower than it did there. --dump writes each
// page-framed picture beside the stored one as FOLDER/NAME.png.
#include "Drawing.h"
#include "Framing.h"
#include "StoredPreview.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

// Page 1 of the drawing in the given framing at exactly width × height pixels, on white.
bench::GreyImage renderPage1(const render::Drawing& drawing, int width, int height, std::string& error) {
    const render::Rect box = drawing.pageContentBox(0);
    if (box.isEmpty()) {
        error = "page 1 is empty";
        return {};
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, width / box.width, height / box.height);
    const bool ok =
        drawing.withView([&](const render::DocumentView& view) { return view.paintPage(cr, 0, error); });
    cairo_destroy(cr);
    const bench::GreyImage grey = ok ? bench::greyImageOf(surface) : bench::GreyImage{};
    cairo_surface_destroy(surface);
    return grey;
}

// Both pictures side by side (ours left, the stored one right) as one PNG, for looking at what differs.
void dump(const fs::path& file, const bench::GreyImage& ours, const bench::GreyImage& preview) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * ours.width + 4, ours.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < ours.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < 2 * ours.width + 4; ++x) {
            std::uint32_t v = 0x80;
            if (x < ours.width)
                v = static_cast<std::uint32_t>(ours.pixels[static_cast<std::size_t>(y) * ours.width + x]);
            else if (x >= ours.width + 4)
                v = static_cast<std::uint32_t>(
                    preview.pixels[static_cast<std::size_t>(y) * ours.width + x - ours.width - 4]);
            v = std::min<std::uint32_t>(v, 255);
            row[x] = v << 16 | v << 8 | v;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Score {
    std::string name;
    double content = 0;
    double page = 0;
    bool converted = true;
};

} // namespace

int main(int argc, char** argv) {
    std::string baselineFile, saveFile, dumpFolder;
    std::vector<fs::path> drawings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--baseline") && i + 1 < argc)
            baselineFile = argv[++i];
        else if (!std::strcmp(argv[i], "--dump") && i + 1 < argc)
            dumpFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
            saveFile = argv[++i];
        else if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.path().extension() == ".cdr")
                    drawings.push_back(entry.path());
        } else
            drawings.emplace_back(argv[i]);
    }
    if (drawings.empty()) {
        std::fprintf(stderr, "usage: bench_previews [--baseline FILE] [--save FILE] FOLDER|DRAWING...\n");
        return 2;
    }
    std::sort(drawings.begin(), drawings.end());

    std::vector<Score> scores;
    int withoutPreview = 0;
    std::size_t failed = 0;
    std::printf("%-56s %8s %8s %9s\n", "drawing (page 1)", "content", "page", "preview");
    for (const fs::path& path : drawings) {
        std::string reason;
        const bench::GreyImage preview = bench::readStoredPreview(path.string(), 1, reason);
        if (preview.isNull()) {
            ++withoutPreview;
            continue;
        }
        Score score{path.filename().string()};
        for (const render::Framing framing : {render::Framing::Content, render::Framing::Page}) {
            ConversionError error;
            const auto drawing =
                render::Drawing::open(path.string(), error, render::Drawing::Prepare::Nothing, framing);
            double ssim = 0;
            if (drawing && drawing->pageCount() > 0) {
                std::string paintError;
                const bench::GreyImage ours =
                    renderPage1(*drawing, preview.width, preview.height, paintError);
                ssim = greySsim(ours, preview);
                if (!dumpFolder.empty() && !ours.isNull() && framing == render::Framing::Page)
                    dump(fs::path(dumpFolder) / (path.stem().string() + ".png"), ours, preview);
                if (ours.isNull())
                    std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), paintError.c_str());
            } else {
                score.converted = false;
                std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), error.description.c_str());
            }
            (framing == render::Framing::Page ? score.page : score.content) = ssim;
        }
        std::printf("%-56.56s %8.3f %8.3f %4dx%-4d\n", score.name.c_str(), score.content, score.page,
                    preview.width, preview.height);
        scores.push_back(score);
    }

    // A drawing that does not convert is a failure of the reader, not a picture to compare.
    failed = static_cast<std::size_t>(std::erase_if(scores, [](const Score& s) { return !s.converted; }));
    std::vector<double> content, page;
    for (const Score& s : scores) {
        content.push_back(s.content);
        page.push_back(s.page);
    }
    std::printf(
        "\n%zu drawings with a stored page-1 preview that convert (%d without a preview, %zu failed to "
        "convert)\n",
        scores.size(), withoutPreview, failed);
    std::printf("median grey SSIM: content framing %.3f, page framing %.3f\n", median(content), median(page));

    std::vector<Score> lowest = scores;
    std::sort(lowest.begin(), lowest.end(), [](const Score& a, const Score& b) { return a.page < b.page; });
    lowest.resize(std::min<std::size_t>(10, lowest.size()));
    std::printf("ten lowest in page framing:\n");
    for (const Score& s : lowest)
        std::printf("  %.3f  %s\n", s.page, s.name.c_str());

    if (!saveFile.empty()) {
        std::ofstream out(saveFile);
        for (const Score& s : scores)
            out << s.name << '\t' << s.content << '\t' << s.page << '\n';
    }
    if (!baselineFile.empty()) {
        std::ifstream in(baselineFile);
        std::map<std::string, double> before;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name;
            double c = 0, p = 0;
            if (std::getline(fields, name, '\t') && fields >> c >> p)
                before[name] = p;
        }
        int lower = 0;
        for (const Score& s : scores)
            if (auto it = before.find(s.name); it != before.end() && s.page < it->second - 0.0005) {
                std::printf("  lower than the baseline: %s %.3f (was %.3f)\n", s.name.c_str(), s.page,
                            it->second);
                ++lower;
            }
        std::printf("%d drawings score lower than the baseline in page framing\n", lower);
    }
    return 0;
}
