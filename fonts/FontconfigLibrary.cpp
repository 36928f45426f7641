/*
 * Looks up the fontconfig calls at run time and keeps them in one table shared by the whole
 * process. The first open() does the work under a once flag; later calls return the same table, or
 * null with the same message.
 */
#include "fonts/FontconfigLibrary.h"

#include "base/OpenedLibrary.h"

#include <mutex>

namespace pictavo::fonts {

const FontconfigLibrary* FontconfigLibrary::open(std::string& error) {
    static FontconfigLibrary library;
    static const FontconfigLibrary* opened = nullptr;
    static std::string openError;
    static std::once_flag once;
    std::call_once(once, [] {
        OpenedLibrary fontconfig;
        if (!fontconfig.open("libfontconfig.so.1", openError))
            return;
        FontconfigLibrary& l = library;
        // The table is handed out only when all twelve calls were found, so callers need not test
        // single pointers. A failure leaves opened null and is not tried again.
        if (fontconfig.find("FcInit", l.init) && fontconfig.find("FcConfigGetCurrent", l.currentConfig) &&
            fontconfig.find("FcConfigParseAndLoadFromMemory", l.parseAndLoadFromMemory) &&
            fontconfig.find("FcPatternCreate", l.patternCreate) &&
            fontconfig.find("FcPatternDestroy", l.patternDestroy) &&
            fontconfig.find("FcPatternAddString", l.patternAddString) &&
            fontconfig.find("FcPatternAddInteger", l.patternAddInteger) &&
            fontconfig.find("FcPatternGetString", l.patternGetString) &&
            fontconfig.find("FcConfigSubstitute", l.configSubstitute) &&
            fontconfig.find("FcDefaultSubstitute", l.defaultSubstitute) &&
            fontconfig.find("FcFontMatch", l.fontMatch) &&
            fontconfig.find("FcWeightFromOpenType", l.weightFromOpenType))
            opened = &library;
        else
            openError = "this fontconfig lacks a call Pictavo needs";
    });
    if (!opened)
        error = openError;
    return opened;
}

} // namespace pictavo::fonts
