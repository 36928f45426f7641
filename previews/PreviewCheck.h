// Whether a conversion shows what the drawing's own pictures of its pages show: each page that has a
// page-area preview was drawn at the preview's size and compared with it region by region
// (RegionSimilarity.h): the share of its content found where the preview has it, in about its colour. A
// page that falls short lost content the reader could not read (photographs, fills, text set elsewhere);
// another face or thinner lines do not make it fall short. Made in the worker, sent to its parent, which
// trusts no number of it (worker/wire/WorkerProtocol.h decodes it).
#pragma once

#include "previews/StoredPreviews.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pictavo {

// What became of one page. Small numbers: they travel from a worker to its parent.
enum class PageComparison : unsigned {
    Compared = 0,    // similarity holds the result
    NoPreview = 1,   // the drawing stores no picture of the page
    Unusable = 2,    // it stores one that cannot be decoded
    NotPageArea = 3, // it stores a picture of the whole drawing only (RIFF drawings), not of the page area
};
inline constexpr unsigned kLastPageComparison = 3;

// Why a page was not compared, for people: "no stored preview", "no usable preview", "no page-area
// preview"; empty for a compared page.
const char* describe(PageComparison comparison);

// The comparison a stored picture allows.
PageComparison comparisonFor(const StoredPreview& preview);

struct PageCheck {
    PageComparison comparison = PageComparison::NoPreview;
    double similarity = 0; // 0 … 1, when compared
};

struct PreviewCheck {
    // Below this a page counts as incomplete. On the sample drawings' first pages, faithful pages score
    // 0.95 and more (most 1), whatever their faces; pages that lost fills, lettering filled with a
    // photograph or objects placed in rows 0.58 to 0.91, though a small loss (a word's colour, two small
    // leaves) stays above it (bench/preview-labels.tsv, bench_previews --labels).
    static constexpr double kThreshold = 0.93;
    // The most pages a check covers (what a parent takes from a worker).
    static constexpr std::size_t kMostPages = 100000;

    bool ran = false;             // false when the conversion was not checked
    std::vector<PageCheck> pages; // the conversion's pages in order (fewer when the check stopped early)

    // 1-based numbers of the pages that look incomplete.
    std::vector<std::size_t> incompletePages() const;
    bool incomplete() const { return !incompletePages().empty(); }
    // Whether any page was compared.
    bool compared() const;
};

// A similarity as a whole percentage, as people are told it.
int percent(double similarity);

// What people are told of the incomplete pages: "page 1 looks only 31% like the drawing's own preview;
// parts of it could not be read", or for several "pages 1 and 3 look only 31% and 40% like the drawing's
// own previews; parts of them could not be read". Empty when no page is incomplete.
std::string incompleteText(const PreviewCheck& check);

} // namespace pictavo
