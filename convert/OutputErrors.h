// Error texts about writing an output, as people read them: they name the file that was asked for and
// the cause, never the hidden temporary files the output is written through.
#pragma once

#include "convert/OutputOptions.h"

#include <string>

namespace pictavo::convert {

// The output a conversion is asked for, as errors name it: FOLDER/NAME.svg, .pdf, .png or .xhtml.
std::string askedOutputPath(const OutputOptions& options, const std::string& baseName);

// error told again as "Cannot write "OUTPUT": CAUSE" when it names one of our temporary files or folders
// (".pictavo-…") or no file at all ("Cannot write: CAUSE"); any other error as it is.
std::string outputWriteError(const std::string& error, const std::string& output);

} // namespace pictavo::convert
