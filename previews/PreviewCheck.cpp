/*
 * Sorts stored pictures by whether they can be compared, and turns the scores of compared pages
 * into text for people. The similarity of a compared page is held against kThreshold, and
 * incompleteText words the pages below it, with the percentages in the same order as the page
 * numbers.
 */
#include "previews/PreviewCheck.h"

#include <algorithm>
#include <cmath>

namespace pictavo {

namespace {

// "1", "1 and 3", "1, 2 and 3".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

const char* describe(PageComparison comparison) {
    switch (comparison) {
    case PageComparison::Compared:
        return "";
    case PageComparison::NoPreview:
        return describe(PreviewProblem::Absent);
    case PageComparison::Unusable:
        return describe(PreviewProblem::Unusable);
    case PageComparison::NotPageArea:
        return "no page-area preview";
    }
    // Reached only by a value outside the enum, which then reads like a compared page.
    return "";
}

// The problem is looked at before the framing, so framing matters only for a picture without one.
// An unknown problem value counts as unusable.
PageComparison comparisonFor(const StoredPreview& preview) {
    switch (preview.problem) {
    case PreviewProblem::None:
        return preview.framing == PreviewFraming::Page ? PageComparison::Compared
                                                       : PageComparison::NotPageArea;
    case PreviewProblem::Absent:
        return PageComparison::NoPreview;
    case PreviewProblem::Unusable:
        break;
    }
    return PageComparison::Unusable;
}

// Pages that were not compared are passed over, though their similarity is 0 as well. A score of
// exactly kThreshold is still complete.
std::vector<std::size_t> PreviewCheck::incompletePages() const {
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].comparison == PageComparison::Compared && pages[i].similarity < kThreshold)
            numbers.push_back(i + 1);
    return numbers;
}

bool PreviewCheck::compared() const {
    for (const PageCheck& page : pages)
        if (page.comparison == PageComparison::Compared)
            return true;
    return false;
}

// Clamped first, so the result stays in 0 … 100. Rounding can lift a page to the threshold's own
// figure: 0.926 is incomplete, yet is told as 93.
int percent(double similarity) {
    return static_cast<int>(std::lround(std::clamp(similarity, 0.0, 1.0) * 100));
}

std::string incompleteText(const PreviewCheck& check) {
    const auto numbers = check.incompletePages();
    if (numbers.empty())
        return {};
    std::vector<std::string> pageNumbers, percents;
    for (const std::size_t number : numbers) {
        pageNumbers.push_back(std::to_string(number));
        // The numbers count from 1, so page 3 is pages[2].
        percents.push_back(std::to_string(percent(check.pages[number - 1].similarity)) + "%");
    }
    if (numbers.size() == 1)
        return "page " + pageNumbers.front() + " looks only " + percents.front() +
               " like the drawing's own preview; parts of it could not be read";
    return "pages " + listed(pageNumbers) + " look only " + listed(percents) +
           " like the drawing's own previews; parts of them could not be read";
}

} // namespace pictavo
