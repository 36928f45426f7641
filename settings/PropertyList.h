// Reading and writing a dictionary of settings as an XML property list, the
// format of the defaults file and of the user's settings file.
#pragma once

#include "settings/SettingsValue.h"

#include <string>
#include <string_view>

namespace pictavo::settings {

class PropertyList {
  public:
    // A <plist> holding one <dict> of <string>, <true/>, <false/>, <integer>,
    // <real> and <data> values. Anything else fails with an error text and
    // leaves values empty. Nothing is fetched from the network.
    static bool parse(std::string_view bytes, Dictionary& values, std::string& error);

    // Reads and parses the file at path.
    static bool readFile(const std::string& path, Dictionary& values, std::string& error);

    // The text that parse reads back to the same values. Text that XML cannot
    // carry as it is (not UTF-8, or control characters, as a Linux folder name
    // may hold) is written in base64 with encoding="base64" so that it still
    // reads back. Empty (never a property list) when libxml2 cannot be loaded.
    static std::string serialize(const Dictionary& values);
};

} // namespace pictavo::settings
