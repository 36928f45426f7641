#include "fonts/FontFamilies.h"

#include "base/XmlStartTags.h"
#include "fonts/FaceName.h"

#include <set>

#include <string.h>

namespace pictavo::fonts {

namespace {

// Adds name, bounded, unless it is empty or there already; false once the list is full.
bool add(std::string_view name, std::set<std::string>& seen, std::vector<std::string>& families) {
    if (families.size() == kMostFamilies)
        return false;
    std::string family = boundedFamilyName(name);
    if (!family.empty() && seen.insert(family).second)
        families.push_back(std::move(family));
    return true;
}

} // namespace

std::vector<std::string> familiesIn(std::string_view text) {
    // The writer puts every attribute in double quotes and escapes them inside a value, and text
    // content escapes its quotes, so the attribute's name and quote cannot occur anywhere else.
    constexpr std::string_view kAttribute = " font-family=\"";
    std::vector<std::string> families;
    std::set<std::string> seen;
    std::size_t at = 0;
    while (at < text.size()) {
        // glibc's memmem: a page text of many megabytes has a blank every few bytes.
        const void* found =
            ::memmem(text.data() + at, text.size() - at, kAttribute.data(), kAttribute.size());
        if (!found)
            break;
        const std::size_t begin =
            static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + kAttribute.size();
        const std::size_t end = text.find('"', begin);
        if (end == std::string_view::npos)
            break;
        if (!add(unescapeXml(text.substr(begin, end - begin)), seen, families))
            break;
        at = end + 1;
    }
    return families;
}

std::vector<std::string> boundedFamilies(const std::vector<std::string>& given) {
    std::vector<std::string> families;
    std::set<std::string> seen;
    for (const std::string& name : given)
        if (!add(name, seen, families))
            break;
    return families;
}

} // namespace pictavo::fonts
