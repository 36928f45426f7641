// pictavo-convert's command line: the options it was given, with the defaults of those it was not.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pictavo::cli {

// The options as they were written: formats and choices still by their names, and a limit 0 when it was
// not given (the setting's then applies).
struct ConvertOptions {
    std::string format = "svg";
    std::string outputFolder = "."; // "-": standard output
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string pdfPages = "sheet";
    std::string area = "content";
    std::string background = "white";
    double dpi = 96;
    bool svgPages = false;
    bool embedImages = false;
    bool json = false;
    bool quiet = false;
    bool recursive = false;
    bool verbose = false;
    bool noSandbox = false;
    bool noPreviewCheck = false;
    double memoryLimitGiB = 0;
    double timeLimit = 0; // seconds
    std::vector<std::string> inputs;

    bool toStandardOutput() const { return outputFolder == "-"; }
};

// Reads the command line into options. The exit status when the program ends here: after --help or
// --version (printed on standard output), or on a command line it does not take (the error printed on
// standard error).
std::optional<int> parseCommandLine(int argc, char** argv, ConvertOptions& options);

} // namespace pictavo::cli
