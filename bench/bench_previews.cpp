// How each page of each drawing looks against the picture the authoring application stored of it (ZIP
// drawings: previews/pageN.png or metadata/thumbnails/pageN.bmp, about 256 px, the page area only), as the
// conversion check compares them: each page drawn in page framing at the stored picture's size, halved
// to at most kRegionSide pixels (render::drawPagePictures), then compared region by region
// (RegionSimilarity.h, what the check decides on) and as grey SSIM (what it decided on before, for
// reference). RIFF drawings store no page-area picture and are left out, as the check leaves them.
//
//   bench_previews [--lines] [--labels FILE] [--sweep] [--baseline FILE] [--save FILE] [--dump FOLDER]
//                  FOLDER|DRAWING...
//
// --lines keeps the drawings whose text has line breaks (as libcdr hands them over) and compares page 1
// alone: the figure for text set in lines. An older build gives its "before" figure from the same
// drawings: pass it the names this prints first, and take the median of its page-1 rows.
// --labels reads a table of pages judged by a person ("name<TAB>page<TAB>lost|faithful<TAB>what", '#'
// starts a comment; bench/preview-labels.tsv holds the sample drawings' first pages and the known hard
// pages) and prints how many lost pages the check flags and how many faithful ones; --sweep does the same
// for a grid of thresholds around the defaults. --save writes "name<TAB>page<TAB>similarity" per page;
// --baseline reads such a file and lists every page that now scores lower. --dump writes ours, the stored
// picture and the cells that differ (red) side by side as FOLDER/NAME-pN.png.
#include "bench/NullDrawingInterface.h"
#include "previews/PreviewCheck.h"
#include "previews/PreviewSimilarity.h"
#include "previews/RegionSimilarity.h"
#include "previews/StoredPreviews.h"
#include "render/Drawing.h"
#include "render/PagePictures.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>
#include <cairo.h>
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

struct Page {
    std::string name; // drawing file name, and " pN" for a page past the first
    RgbaImage ours, preview;
    double ssim = 0;
    RegionComparison regions;
};

std::string pageName(const std::string& file, std::size_t page) {
    return file + (page > 1 ? " p" + std::to_string(page) : "");
}

// Ours, the stored picture and the differing cells side by side, for looking at what differs.
void dump(const fs::path& file, const Page& page, const RegionThresholds& thresholds) {
    const int w = page.ours.width, h = page.ours.height, gap = 4;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3 * w + 2 * gap, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const RegionComparison marked = compareRegions(page.ours, page.preview, thresholds);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::fill(row, row + 3 * w + 2 * gap, 0x808080u);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
            const auto rgb = [](const RgbaImage& image, std::size_t i) {
                const double a = image.pixels[i + 3] / 255.0;
                const auto c = [&](int k) { return std::uint32_t(image.pixels[i + k] * a + 255 * (1 - a)); };
                return c(0) << 16 | c(1) << 8 | c(2);
            };
            row[x] = rgb(page.ours, at);
            row[w + gap + x] = rgb(page.preview, at);
            const std::uint32_t grey = (rgb(page.preview, at) & 0xff) / 2 + 128;
            const bool lost = !marked.lost.empty() && marked.lost[marked.cellAt(x, y)];
            row[2 * w + 2 * gap + x] = lost ? 0xff0000u : grey << 16 | grey << 8 | grey;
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

struct Label {
    bool lost = false;
    std::string what;
};

std::map<std::string, Label> readLabels(const std::string& file) {
    std::map<std::string, Label> labels;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, page, verdict, what;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, page, '\t') ||
            !std::getline(fields, verdict, '\t'))
            continue;
        std::getline(fields, what);
        labels[pageName(name, std::stoul(page))] = {verdict == "lost", what};
    }
    return labels;
}

struct Figures {
    int lost = 0, lostFlagged = 0, faithful = 0, faithfulFlagged = 0;
    std::vector<std::string> missed, wronglyFlagged;
};

Figures figuresOf(const std::vector<Page>& pages, const std::map<std::string, Label>& labels,
                  const RegionThresholds& thresholds, double threshold, bool firstPages = false) {
    Figures f;
    for (const Page& page : pages) {
        if (firstPages && page.name.find(".cdr p") != std::string::npos)
            continue;
        const auto it = labels.find(page.name);
        if (it == labels.end())
            continue;
        const double similarity = compareRegions(page.ours, page.preview, thresholds).similarity;
        const bool flagged = similarity < threshold;
        if (it->second.lost) {
            ++f.lost;
            f.lostFlagged += flagged;
            if (!flagged)
                f.missed.push_back(page.name);
        } else {
            ++f.faithful;
            f.faithfulFlagged += flagged;
            if (flagged)
                f.wronglyFlagged.push_back(page.name);
        }
    }
    return f;
}

void printFigures(const Figures& f) {
    std::printf("lost pages flagged: %d of %d (%.0f%%); faithful pages flagged: %d of %d (%.1f%%)\n",
                f.lostFlagged, f.lost, f.lost ? 100.0 * f.lostFlagged / f.lost : 0, f.faithfulFlagged,
                f.faithful, f.faithful ? 100.0 * f.faithfulFlagged / f.faithful : 0);
    for (const std::string& name : f.missed)
        std::printf("  missed: %s\n", name.c_str());
    for (const std::string& name : f.wronglyFlagged)
        std::printf("  flagged though faithful: %s\n", name.c_str());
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
    std::string baselineFile, saveFile, dumpFolder, labelFile;
    bool sweep = false, lines = false;
    std::vector<fs::path> drawings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines"))
            lines = true;
        else if (!std::strcmp(argv[i], "--baseline") && i + 1 < argc)
            baselineFile = argv[++i];
        else if (!std::strcmp(argv[i], "--dump") && i + 1 < argc)
            dumpFolder = argv[++i];
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
            saveFile = argv[++i];
        else if (!std::strcmp(argv[i], "--labels") && i + 1 < argc)
            labelFile = argv[++i];
        else if (!std::strcmp(argv[i], "--sweep"))
            sweep = true;
        else if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.path().extension() == ".cdr")
                    drawings.push_back(entry.path());
        } else
            drawings.emplace_back(argv[i]);
    }
    if (drawings.empty()) {
        std::fprintf(stderr,
                     "usage: bench_previews [--lines] [--labels FILE] [--sweep] [--baseline FILE] [--save FILE] "
                     "[--dump FOLDER] FOLDER|DRAWING...\n");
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

    const RegionThresholds thresholds;
    std::vector<Page> pages;
    int withoutPreview = 0, failed = 0;
    std::printf("%-60s %8s %8s %7s %7s %9s\n", "drawing page", "regions", "ssim", "lost", "largest",
                "preview");
    for (const fs::path& path : drawings) {
        librevenge::RVNGFileStream file(path.c_str());
        const StoredPreviews previews(file);
        if (comparisonFor(previews.page(1)) != PageComparison::Compared) {
            ++withoutPreview;
            continue;
        }
        ConversionError error;
        const auto drawing =
            render::Drawing::open(path.string(), error, render::Drawing::Prepare::Nothing, Framing::Page);
        if (!drawing || drawing->pageCount() == 0) {
            ++failed;
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), error.description.c_str());
            continue;
        }
        for (std::size_t index = 0; index < (lines ? 1 : drawing->pageCount()); ++index) {
            StoredPreview stored = previews.page(static_cast<int>(index) + 1);
            if (comparisonFor(stored) != PageComparison::Compared)
                continue;
            stored.image = reducedForRegions(stored.image); // as the check compares it
            Page page;
            page.name = pageName(path.filename().string(), index + 1);
            std::vector<RgbaImage> ours;
            std::string paintError;
            if (!render::drawPagePictures(*drawing, {{index, stored.image.width, stored.image.height}}, ours,
                                          paintError)) {
                std::fprintf(stderr, "%s: %s\n", page.name.c_str(), paintError.c_str());
                continue;
            }
            page.ours = std::move(ours.front());
            page.preview = std::move(stored.image);
            page.ssim = greySsim(greyOnWhite(page.ours), greyOnWhite(page.preview));
            page.regions = compareRegions(page.ours, page.preview, thresholds);
            std::printf("%-60.60s %8.3f %8.3f %7zu %7zu %7zu %4dx%-4d\n", page.name.c_str(),
                        page.regions.similarity, page.ssim, page.regions.lostCells, page.regions.largestLost,
                        page.regions.contentCells, page.preview.width, page.preview.height);
            if (!dumpFolder.empty())
                dump(fs::path(dumpFolder) /
                         (path.stem().string() + "-p" + std::to_string(index + 1) + ".png"),
                     page, thresholds);
            pages.push_back(std::move(page));
        }
    }

    std::vector<double> regions, ssim;
    for (const Page& page : pages) {
        regions.push_back(page.regions.similarity);
        ssim.push_back(page.ssim);
    }
    std::printf(
        "\n%zu pages with a stored page-area preview (%d drawings without one, %d failed to convert)\n",
        pages.size(), withoutPreview, failed);
    std::printf("median region similarity %.3f, grey SSIM %.3f\n", median(regions), median(ssim));
    std::printf("incomplete (below %.2f):\n", PreviewCheck::kThreshold);
    for (const Page& page : pages)
        if (page.regions.similarity < PreviewCheck::kThreshold)
            std::printf("  %.3f  %s\n", page.regions.similarity, page.name.c_str());

    if (!labelFile.empty()) {
        const auto labels = readLabels(labelFile);
        std::printf("\nagainst %zu labelled pages (%s):\n", labels.size(), labelFile.c_str());
        printFigures(figuresOf(pages, labels, thresholds, PreviewCheck::kThreshold));
        std::printf("of them first pages, one per drawing:\n");
        printFigures(figuresOf(pages, labels, thresholds, PreviewCheck::kThreshold, true));
        if (sweep) {
            std::printf("\n%6s %6s %6s %9s  %s\n", "cells", "differ", "least", "threshold",
                        "lost / faithful flagged");
            for (const int cells : {16, 20, 24, 28, 32})
                for (const double differs : {0.15, 0.2, 0.25})
                    for (const std::size_t smallest : {std::size_t(3), std::size_t(5), std::size_t(8)})
                        for (const double threshold : {0.8, 0.85, 0.9, 0.93, 0.95}) {
                            RegionThresholds t;
                            t.cellsAcross = cells;
                            t.differs = differs;
                            t.smallest = smallest;
                            const Figures f = figuresOf(pages, labels, t, threshold);
                            std::printf("%6d %6.2f %6zu %9.2f  %d/%d  %d/%d\n", cells, differs, smallest,
                                        threshold, f.lostFlagged, f.lost, f.faithfulFlagged, f.faithful);
                        }
        }
    }

    if (!saveFile.empty()) {
        std::ofstream out(saveFile);
        for (const Page& page : pages)
            out << page.name << '\t' << page.regions.similarity << '\n';
    }
    if (!baselineFile.empty()) {
        std::ifstream in(baselineFile);
        std::map<std::string, double> before;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name;
            double similarity = 0;
            if (std::getline(fields, name, '\t') && fields >> similarity)
                before[name] = similarity;
        }
        int lower = 0;
        for (const Page& page : pages)
            if (auto it = before.find(page.name);
                it != before.end() && page.regions.similarity < it->second - 0.0005) {
                std::printf("  lower than the baseline: %s %.3f (was %.3f)\n", page.name.c_str(),
                            page.regions.similarity, it->second);
                ++lower;
            }
        std::printf("%d pages score lower than the baseline\n", lower);
    }
    return 0;
}
