// The error a drawing conversion reports.
#pragma once

#include <string>

namespace pictavo {

struct ConversionError {
    // The Cocoa domain of the original design; kept so callers can tell
    // conversion errors apart from their own.
    static constexpr const char* kDomain = "NSCocoaErrorDomain";
    static constexpr int kUnsupportedFormat = 10;
    static constexpr int kGenerationFailed = 11;

    int code = 0;
    std::string description;

    bool isSet() const { return code != 0; }
};

} // namespace pictavo
