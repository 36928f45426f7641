/*
 * Builds the path an output was asked for and rewords write errors around it. The path is only put
 * together from folder, name and format, without a look at the disk.
 */
#include "convert/OutputErrors.h"

namespace pictavo::convert {

std::string askedOutputPath(const OutputOptions& options, const std::string& baseName) {
    const char* extension = options.format == OutputFormat::PDF     ? ".pdf"
                            : options.format == OutputFormat::PNG   ? ".png"
                            : options.format == OutputFormat::XHTML ? ".xhtml"
                            : options.format == OutputFormat::Text  ? ".txt"
                                                                    : ".svg";
    return options.folder + "/" + baseName + extension;
}

std::string outputWriteError(const std::string& error, const std::string& output) {
    static const std::string kNoFile = "Cannot write: ";
    std::string cause;
    // "Cannot write: No space left" for out/Logo.svg becomes "Cannot write "out/Logo.svg": No
    // space left".
    if (error.starts_with(kNoFile)) {
        cause = error.substr(kNoFile.size());
    } else if (const auto temporary = error.find("/.pictavo-"); temporary != std::string::npos) {
        // The cause follows the path (of random letters): …/.pictavo-worker-Ab12Cd/.pictavo-Ef34Gh": CAUSE.
        const auto separator = error.find(": ", temporary);
        // Without a cause to carry over, the original text says more.
        if (separator == std::string::npos)
            return error;
        cause = error.substr(separator + 2);
    } else {
        return error;
    }
    return "Cannot write \"" + output + "\": " + cause;
}

} // namespace pictavo::convert
