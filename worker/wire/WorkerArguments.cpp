#include "worker/wire/WorkerArguments.h"

#include <charconv>

namespace pictavo {

std::vector<std::string> toWorkerArguments(const convert::OutputOptions& options) {
    char dpi[32];
    const auto end = std::to_chars(dpi, dpi + sizeof dpi, options.dpi).ptr;
    return {std::to_string(static_cast<int>(options.format)),
            options.pdfLayout == PdfLayout::Pages ? "pages" : "sheet",
            options.svgPages ? "1" : "0",
            options.embedImages ? "1" : "0",
            std::string(dpi, end),
            options.transparentBackground ? "1" : "0",
            std::string(framingName(options.framing)),
            options.previewCheck ? "1" : "0"};
}

bool fromWorkerArguments(const std::vector<std::string>& arguments, convert::OutputOptions& options) {
    if (arguments.size() != 8)
        return false;
    const auto flag = [](const std::string& text, bool& value) {
        value = text == "1";
        return text == "1" || text == "0";
    };
    int format = -1;
    const auto& f = arguments[0];
    if (std::from_chars(f.data(), f.data() + f.size(), format).ptr != f.data() + f.size() || format < 0 ||
        format > static_cast<int>(convert::OutputFormat::XHTML))
        return false;
    options.format = static_cast<convert::OutputFormat>(format);
    if (arguments[1] != "pages" && arguments[1] != "sheet")
        return false;
    options.pdfLayout = arguments[1] == "pages" ? PdfLayout::Pages : PdfLayout::Sheet;
    const auto framing = framingFromName(arguments[6]);
    if (!framing)
        return false;
    options.framing = *framing;
    const auto& d = arguments[4];
    return flag(arguments[2], options.svgPages) && flag(arguments[3], options.embedImages) &&
           std::from_chars(d.data(), d.data() + d.size(), options.dpi).ptr == d.data() + d.size() &&
           flag(arguments[5], options.transparentBackground) && flag(arguments[7], options.previewCheck);
}

} // namespace pictavo
