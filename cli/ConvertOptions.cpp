// pictavo-convert's options as CLI11 reads them: their names, checks and the text of --help.
#include "cli/ConvertOptions.h"

#include "cli/ConvertExitStatus.h"

#include <CLI/CLI.hpp>

namespace pictavo::cli {

// Each option below is bound by reference to a field of options, so app.parse writes straight into
// it, and a field whose option is absent keeps the value the caller passed in. An empty return
// means every check passed and the run can go on. After a returned status the fields may be partly
// filled and are not for use.
std::optional<int> parseCommandLine(int argc, char** argv, ConvertOptions& options) {
    CLI::App app{"Converts CorelDRAW drawings (.cdr, .cdt) into SVG, PDF, PNG, XHTML or text files.",
                 "pictavo-convert"};
    // IsMember compares the whole word, case included, so a format that was given is exactly one
    // of these five when parsing succeeds.
    app.add_option("-f,--format", options.format, "Output format")
        ->check(CLI::IsMember({"svg", "pdf", "png", "xhtml", "txt"}))
        ->capture_default_str();
    app.add_option("-o,--output", options.outputFolder,
                   "Folder the outputs are written to (made when missing), or - for standard output")
        ->capture_default_str();
    app.add_option("-j,--jobs", options.jobs, "Drawings converted at the same time")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--pdf-pages", options.pdfPages,
                   "PDF as one sheet of all pages, or one PDF page per drawing page")
        ->check(CLI::IsMember({"sheet", "pages"}))
        ->capture_default_str();
    app.add_option("--area", options.area,
                   "What each page is: cropped to its content, or the whole page the drawing defines")
        ->check(CLI::IsMember({"content", "page"}))
        ->capture_default_str();
    app.add_flag("--svg-pages", options.svgPages,
                 "Also write each page as a standalone SVG (NAME-p1.svg ...)");
    app.add_flag("--embed-images", options.embedImages,
                 "SVG: put the images inside the file (PNG data: URIs)");
    app.add_option("--dpi", options.dpi, "PNG: resolution in dots per inch")
        ->check(CLI::Range(1.0, 9600.0))
        ->capture_default_str();
    app.add_option("--background", options.background, "PNG: what unpainted pixels are")
        ->check(CLI::IsMember({"white", "transparent"}))
        ->capture_default_str();
    app.add_flag("--no-preview-check", options.noPreviewCheck,
                 "Do not compare the converted pages with the previews the drawing stores of them");
    app.add_flag("--json", options.json, "Print a JSON report of every drawing on standard output");
    app.add_flag("-q,--quiet", options.quiet, "No progress bar and no summary");
    app.add_flag("-r,--recursive", options.recursive,
                 "Look for drawings in the subfolders of folder inputs too");
    app.add_flag("-v,--verbose", options.verbose, "Log every step on standard error");
    // The default 0 lies outside the range, so a 0 after parsing can only mean that the option was
    // not given. The smallest value taken, 0.0625 GiB, is 64 MiB.
    app.add_option(
           "--memory-limit", options.memoryLimitGiB,
           "GiB of memory each drawing's reader may take (default: the setting, else half of the memory)")
        ->check(CLI::Range(0.0625, 1048576.0));
    // As with the memory limit, 0 is refused on the command line and so stays free to mean "not
    // given".
    app.add_option("--time-limit", options.timeLimit,
                   "Seconds each drawing may take (default: the setting, else 120)")
        ->check(CLI::Range(0.001, 31536000.0));
    app.add_flag("--no-sandbox", options.noSandbox,
                 "UNSAFE: read the drawings in this process, without the restricted reader process and its "
                 "limits; a drawing that crashes the reader ends the whole run");
    // The vector takes any number of inputs, and a command line with none is a parse error, hence
    // kExitUsage.
    app.add_option("INPUT", options.inputs, "Drawings, or folders of drawings")->required();
    app.set_version_flag("--version", "pictavo-convert " PICTAVO_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are themselves ParseErrors in CLI11, so their handlers must
        // stand before the general one, or --help would end with kExitUsage. Here exit prints the
        // text and gives 0.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called only to print the message. CLI11's own number for the kind of error is dropped,
        // so that every refused command line ends with the same status.
        app.exit(e);
        return kExitUsage;
    }
    return std::nullopt;
}

} // namespace pictavo::cli
