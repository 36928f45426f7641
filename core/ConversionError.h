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
    // The conversion was given up because nobody wants its result any more (the document closed, the
    // application quit): nothing to tell anyone. The Cocoa domain's code for a cancel by the user.
    static constexpr int kUserCancelled = 3072;

    static ConversionError cancelled() { return {kUserCancelled, "The conversion was cancelled"}; }
    bool isCancelled() const { return code == kUserCancelled; }

    int code = 0;
    std::string description;

    bool isSet() const { return code != 0; }
};

} // namespace pictavo
