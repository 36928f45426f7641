// fontconfig, opened when first needed rather than linked: pictavo-convert asks it about the fonts of a
// report only, and the outputs that paint nothing never need it. In a process that has the renderer
// linked, this is the same library and the same configuration the renderer uses.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace pictavo::fonts {

struct FontconfigLibrary {
    decltype(&FcInit) init;
    decltype(&FcConfigGetCurrent) currentConfig;
    decltype(&FcConfigParseAndLoadFromMemory) parseAndLoadFromMemory;
    decltype(&FcPatternCreate) patternCreate;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&FcPatternAddString) patternAddString;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcPatternGetString) patternGetString;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
    decltype(&FcWeightFromOpenType) weightFromOpenType;

    // The library's calls, opened once (thread-safe; never closed); null with a message for people when
    // it cannot be opened.
    static const FontconfigLibrary* open(std::string& error);
};

} // namespace pictavo::fonts
