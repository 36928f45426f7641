/*
 * Writes the substitution table as a fontconfig configuration in XML and loads it into the current
 * configuration of the process. The text is built from the table on each call, while loading is
 * tried once and its outcome kept. Fontconfig has to be opened and initialised before the text can
 * be added to its configuration.
 */
#include "fonts/FontConfiguration.h"

#include "base/Log.h"
#include "base/XmlStartTags.h"
#include "fonts/FaceSubstitutions.h"
#include "fonts/FontconfigLibrary.h"

#include <mutex>

namespace pictavo::fonts {

namespace {

// fontconfig's name of a CSS weight.
const char* weightConstant(int weight) {
    // The steps run from heavy to light and the first match wins, so a weight in between rounds
    // down: 850 gives "extrabold".
    if (weight >= 900)
        return "black";
    if (weight >= 800)
        return "extrabold";
    if (weight >= 700)
        return "bold";
    if (weight >= 600)
        return "demibold";
    if (weight >= 500)
        return "medium";
    if (weight >= 400)
        return "regular";
    if (weight >= 300)
        return "light";
    if (weight >= 200)
        return "extralight";
    return "thin";
}

} // namespace

std::string FontConfiguration::text() {
    std::string out = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n";
    for (const FaceSubstitution& entry : FaceSubstitutions::all()) {
        const std::string family = escapeXmlAttribute(entry.family);
        // The accepted face goes right after the family asked for and the default to the end of
        // the list, so an installed original comes first, then the free face, then the generic
        // family.
        out += "  <alias binding=\"same\">\n    <family>" + family + "</family>\n";
        if (!entry.freeFace.empty())
            out += "    <accept><family>" + escapeXmlAttribute(entry.freeFace) + "</family></accept>\n";
        out +=
            "    <default><family>" + escapeXmlAttribute(entry.generic) + "</family></default>\n  </alias>\n";
        // Assign replaces the weight in the pattern: a request for "Arial Black" asks for "black"
        // whatever weight it came with. A 0 must not get here, as it would turn into "thin".
        if (entry.weight != 0)
            out += "  <match target=\"pattern\">\n    <test name=\"family\"><string>" + family +
                   "</string></test>\n    <edit name=\"weight\" mode=\"assign\"><const>" +
                   weightConstant(entry.weight) + "</const></edit>\n  </match>\n";
    }
    out += "</fontconfig>\n";
    return out;
}

bool FontConfiguration::install() {
    static bool installed = false;
    static std::once_flag once;
    // A failure is final too: later calls return the same false without another try or log line.
    std::call_once(once, [] {
        std::string error;
        const FontconfigLibrary* fc = FontconfigLibrary::open(error);
        if (!fc) {
            logLine("fonts: %s", error.c_str());
            return;
        }
        if (!fc->init()) {
            logLine("fonts: fontconfig could not load its configuration");
            return;
        }
        const std::string conf = text();
        installed = fc->parseAndLoadFromMemory(fc->currentConfig(),
                                               reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue);
        if (!installed)
            logLine("fonts: fontconfig refused the table of free faces");
    });
    return installed;
}

} // namespace pictavo::fonts
