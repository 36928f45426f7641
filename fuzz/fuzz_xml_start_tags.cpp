// The start tags and attribute values of a converted text, as the parent reads them.
#include "base/XmlStartTags.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pictavo::forEachStartTag(text, [](const pictavo::XmlStartTag& tag) { (void)tag.attribute("href"); });
    (void)pictavo::unescapeXml(text);
    (void)pictavo::escapeXmlAttribute(text);
    return 0;
}
