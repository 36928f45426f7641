/*
 * Finds what each requested font family is drawn with. For each name, resolve() asks fontconfig
 * for its best match through matchedFamilies(), then compares the names of that match with the
 * requested family and with the free face our table gives for it. The table has to be in
 * fontconfig's configuration before the first match, so install() comes ahead of the loop. When
 * fontconfig cannot be opened, each family is still reported, as a fallback with no drawing face.
 */
#include "fonts/FontReport.h"

#include "base/AsciiCase.h"
#include "base/Log.h"
#include "fonts/FaceSubstitutions.h"
#include "fonts/FontConfiguration.h"
#include "fonts/FontconfigLibrary.h"

#include <algorithm>
#include <mutex>

namespace pictavo::fonts {

namespace {

// The families of fontconfig's best match for family, the first its own.
std::vector<std::string> matchedFamilies(const FontconfigLibrary& fc, const std::string& family) {
    std::vector<std::string> families;
    FcPattern* pattern = fc.patternCreate();
    if (!pattern)
        return families;
    // The configuration's substitutions and then the defaults must be applied to the pattern
    // before FcFontMatch; the null configuration means the current one, where our table was added.
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = fc.fontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        // One face can carry several family names, so up to 16 are read by index until fontconfig
        // has no more. The strings belong to match and are copied before it is destroyed.
        for (int i = 0; i < 16 && fc.patternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            families.emplace_back(reinterpret_cast<const char*>(name));
        fc.patternDestroy(match);
    }
    fc.patternDestroy(pattern);
    return families;
}

} // namespace

std::string_view matchName(FontMatch match) {
    switch (match) {
    case FontMatch::Exact:
        return "exact";
    case FontMatch::Metric:
        return "metric";
    case FontMatch::Similar:
        return "similar";
    case FontMatch::Fallback:
        break;
    }
    return "fallback";
}

std::vector<FontUse> FontReport::resolve(const std::vector<std::string>& families) {
    std::vector<FontUse> uses;
    if (families.empty())
        return uses;
    FontConfiguration::install();
    std::string error;
    const FontconfigLibrary* fc = FontconfigLibrary::open(error);
    if (!fc)
        logLine("fonts: %s", error.c_str());
    // fontconfig's matching is not safe to run from several threads on one configuration.
    static std::mutex matching;
    // Held for the whole loop, so a second caller waits until all families of the first are
    // matched.
    const std::lock_guard<std::mutex> lock(matching);
    for (const std::string& family : families) {
        FontUse use{family, {}, FontMatch::Fallback};
        const std::vector<std::string> matched =
            fc ? matchedFamilies(*fc, family) : std::vector<std::string>{};
        const FaceSubstitution* entry = FaceSubstitutions::find(family);
        const auto has = [&](std::string_view name) {
            return std::find_if(matched.begin(), matched.end(), [&](const std::string& m) {
                       return equalsIgnoringAsciiCase(m, name);
                   }) != matched.end();
        };
        if (!matched.empty())
            use.drawnWith = matched.front();
        // The exact name is tried before the free face, and among all names of the match: if
        // family is only its second name, drawnWith changes from the first name to family.
        if (has(family)) {
            use.match = FontMatch::Exact;
            use.drawnWith = family;
        } else if (entry && !entry->freeFace.empty() && has(entry->freeFace)) {
            use.match = entry->likeness == Likeness::Metric ? FontMatch::Metric : FontMatch::Similar;
            use.drawnWith = std::string(entry->freeFace);
        }
        uses.push_back(std::move(use));
    }
    return uses;
}

} // namespace pictavo::fonts
