// How each page of each drawing looks against the picture the authoring application stored of it (ZIP
// drawings: previews/pageN.png or metadata/thumbnails/pageN.bmp, about 256 px, the page area only). Each
// page is rendered in page framing at the stored picture's size and the two are compared as grey SSIM, at
// that size and with both pictures halved and quartered (which tells lost content from substituted fonts
// no better: that is why the check compares at full size). A RIFF drawing's one display picture (the whole
// drawing fitted into a square) is compared with page 1 cropped to its content and fitted the same way,
// for reference only: the check does not compare those. Prints one line per page, the medians, the lowest
// pages and those the check would call incomplete.
//
//   bench_previews [--lines] [--baseline FILE] [--save FILE] [--dump FOLDER] FOLDER|DRAWING...
//
// --lines keeps the drawings whose text has line breaks (as libcdr hands them over) and compares page 1
// alone: the figure for text set in lines. An older build without the option gives its "before" figure
// from the same drawings: pass it the names this prints first, and take the median of its page-1 rows.
//
// --save writes "name<TAB>page<TAB>halved" per page; --baseline reads such a file from an earlier
// build and lists every page that now scores lower than it did there. --dump writes each rendered page
// beside the stored picture as FOLDER/NAME-pN.png.
#include "base/Framing.h"
#include "bench/NullDrawingInterface.h"
#include "bench/StoredPreview.h"
#include "previews/PreviewCheck.h"
#include "previews/PreviewSimilarity.h"
#include "previews/StoredPreviews.h"
#include "render/Drawing.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <libcdr/libcdr.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

// A page of the drawing in its framing at exactly width × height pixels, on white: stretched to fill them,
// or with fit, scaled to fit inside them and centred (as a RIFF drawing's display picture holds it).
GreyImage renderPage(const render::Drawing& drawing, std::size_t index, int width, int height,
                     std::string& error, bool fit = false) {
    const Rect box = drawing.pageContentBox(index);
    if (box.isEmpty()) {
        error = "page is empty";
        return {};
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (fit) {
        const double scale = std::min(width / box.width, height / box.height);
        cairo_translate(cr, (width - box.width * scale) / 2, (height - box.height * scale) / 2);
        cairo_scale(cr, scale, scale);
    } else
        cairo_scale(cr, width / box.width, height / box.height);
    const bool ok =
        drawing.withView([&](const render::DocumentView& view) { return view.paintPage(cr, index, error); });
    cairo_destroy(cr);
    const GreyImage grey = ok ? bench::greyImageOf(surface) : GreyImage{};
    cairo_surface_destroy(surface);
    return grey;
}

// Both pictures side by side (ours left, the stored one right) as one PNG, for looking at what differs.
void dump(const fs::path& file, const GreyImage& ours, const GreyImage& preview) {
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
    std::string name; // drawing, and " pN" for a page past the first
    double page = 0;  // at the stored picture's size
    double half = 0;  // both pictures halved first
    double quarter = 0;
};

// Mean of each 2 × 2 block (a last odd row or column dropped).
GreyImage halved(const GreyImage& in) {
    GreyImage out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const auto at = [&](int dx, int dy) {
                return in.pixels[static_cast<std::size_t>(2 * y + dy) * in.width + 2 * x + dx];
            };
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4;
        }
    return out;
}

// Counts the line breaks in a drawing's texts.
class LineBreaks : public bench::NullDrawingInterface {
  public:
    void insertLineBreak() override { ++m_count; }
    int count() const { return m_count; }

  private:
    int m_count = 0;
};

bool hasLineBreaks(const fs::path& path) {
    librevenge::RVNGFileStream file(path.c_str());
    LineBreaks breaks;
    return libcdr::CDRDocument::parse(&file, &breaks) && breaks.count() > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string baselineFile, saveFile, dumpFolder;
    std::vector<fs::path> drawings;
    bool lines = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines"))
            lines = true;
        else if (!std::strcmp(argv[i], "--baseline") && i + 1 < argc)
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
        std::fprintf(stderr,
                     "usage: bench_previews [--lines] [--baseline FILE] [--save FILE] FOLDER|DRAWING...\n");
        return 2;
    }
    std::sort(drawings.begin(), drawings.end());
    if (lines) {
        std::erase_if(drawings, [](const fs::path& path) { return !hasLineBreaks(path); });
        std::printf("drawings with line breaks:");
        for (const fs::path& path : drawings)
            std::printf(" %s", path.filename().c_str());
        std::printf("\n");
    }

    std::vector<Score> scores;
    int withoutPreview = 0, failed = 0;
    std::printf("%-60s %8s %8s %8s %9s\n", "drawing page", "page", "half", "quarter", "preview");
    for (const fs::path& path : drawings) {
        librevenge::RVNGFileStream file(path.c_str());
        const StoredPreviews previews(file);
        const StoredPreview first = previews.page(1);
        if (first.problem != PreviewProblem::None) {
            ++withoutPreview;
            continue;
        }
        const bool riff = first.framing == PreviewFraming::Drawing;
        ConversionError error;
        const auto drawing = render::Drawing::open(path.string(), error, render::Drawing::Prepare::Nothing,
                                                   riff ? Framing::Content : Framing::Page);
        if (!drawing || drawing->pageCount() == 0) {
            ++failed;
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), error.description.c_str());
            continue;
        }
        for (std::size_t index = 0; index < (riff || lines ? 1 : drawing->pageCount()); ++index) {
            const StoredPreview stored = index == 0 ? first : previews.page(static_cast<int>(index) + 1);
            if (stored.problem != PreviewProblem::None)
                continue;
            const GreyImage preview = greyOnWhite(stored.image);
            std::string paintError;
            const GreyImage ours =
                renderPage(*drawing, index, preview.width, preview.height, paintError, riff);
            if (ours.isNull())
                std::fprintf(stderr, "%s page %zu: %s\n", path.filename().c_str(), index + 1,
                             paintError.c_str());
            Score score{path.filename().string() + (riff    ? " (riff)"
                                                    : index ? " p" + std::to_string(index + 1)
                                                            : "")};
            score.page = greySsim(ours, preview);
            if (!ours.isNull()) {
                score.half = greySsim(halved(ours), halved(preview));
                score.quarter = greySsim(halved(halved(ours)), halved(halved(preview)));
            }
            if (!dumpFolder.empty() && !ours.isNull())
                dump(fs::path(dumpFolder) /
                         (path.stem().string() + "-p" + std::to_string(index + 1) + ".png"),
                     ours, preview);
            std::printf("%-60.60s %8.3f %8.3f %8.3f %4dx%-4d\n", score.name.c_str(), score.page, score.half,
                        score.quarter, preview.width, preview.height);
            scores.push_back(score);
        }
    }

    std::vector<double> page, half, quarter;
    for (const Score& s : scores) {
        page.push_back(s.page);
        half.push_back(s.half);
        quarter.push_back(s.quarter);
    }
    std::printf("\n%zu pages with a stored preview (%d drawings without one, %d failed to convert)\n",
                scores.size(), withoutPreview, failed);
    std::printf("median grey SSIM: %.3f, halved %.3f, quartered %.3f\n", median(page), median(half),
                median(quarter));

    std::vector<Score> lowest = scores;
    std::sort(lowest.begin(), lowest.end(), [](const Score& a, const Score& b) { return a.page < b.page; });
    lowest.resize(std::min<std::size_t>(15, lowest.size()));
    std::printf("lowest at full size (halved, quartered):\n");
    for (const Score& s : lowest)
        std::printf("  %.3f %.3f %.3f  %s\n", s.page, s.half, s.quarter, s.name.c_str());
    std::printf("incomplete (below %.2f), RIFF display pictures aside:\n", PreviewCheck::kThreshold);
    for (const Score& s : scores)
        if (s.page < PreviewCheck::kThreshold && !s.name.ends_with("(riff)"))
            std::printf("  %.3f  %s\n", s.page, s.name.c_str());

    if (!saveFile.empty()) {
        std::ofstream out(saveFile);
        for (const Score& s : scores)
            out << s.name << '\t' << s.page << '\t' << s.half << '\n';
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
                before[name] = c;
        }
        int lower = 0;
        for (const Score& s : scores)
            if (auto it = before.find(s.name); it != before.end() && s.page < it->second - 0.0005) {
                std::printf("  lower than the baseline: %s %.3f (was %.3f)\n", s.name.c_str(), s.page,
                            it->second);
                ++lower;
            }
        std::printf("%d pages score lower than the baseline\n", lower);
    }
    return 0;
}
