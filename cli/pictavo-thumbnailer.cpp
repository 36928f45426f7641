// pictavo-thumbnailer: a drawing's first page as a PNG thumbnail, for file managers (freedesktop
// thumbnailer: "pictavo-thumbnailer -s %s %i %o"). File managers start it once per file, often hundreds
// in a row, so it does only this: convert, paint one page, write one PNG.
#include "Drawing.h"
#include "FileWriting.h"
#include "Log.h"
#include "PngWriter.h"
#include "StopSignals.h"
#include "TMPManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <string>

using namespace pictavo;

namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 4096;

void usage(FILE* out) {
    std::fprintf(out,
                 "Usage: pictavo-thumbnailer [-s SIZE] INPUT.cdr OUTPUT.png\n"
                 "Writes a PNG of the drawing's first page, SIZE pixels (default %d) on its longer side.\n",
                 kDefaultSize);
}

int fail(const std::string& input, const std::string& message) {
    std::fprintf(stderr, "pictavo-thumbnailer: %s: %s\n", input.c_str(), message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    fileCreationMask();
    // Killed by a file manager's time limit: the images the conversion saved go too.
    cli::StopSignals::watch([] {
        std::error_code ec;
        std::filesystem::remove_all(TMPManager::sharedManager().directory(), ec);
    });
    setLoggingEnabled(false);

    int size = kDefaultSize;
    static const option longOptions[] = {{"size", required_argument, nullptr, 's'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "s:h", longOptions, nullptr)) != -1;) {
        if (c == 's') {
            char* end = nullptr;
            const long value = std::strtol(optarg, &end, 10);
            if (!end || *end != '\0' || value < 1 || value > kMaxSize) {
                std::fprintf(stderr, "pictavo-thumbnailer: size must be 1 to %d\n", kMaxSize);
                return 2;
            }
            size = static_cast<int>(value);
        } else if (c == 'h') {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (argc - optind != 2) {
        usage(stderr);
        return 2;
    }
    const std::string input = argv[optind];
    const std::string output = argv[optind + 1];

    ConversionError conversionError;
    std::unique_ptr<render::Drawing> drawing = render::Drawing::open(input, conversionError);
    if (!drawing)
        return fail(input, conversionError.description);
    if (drawing->pageCount() == 0)
        return fail(input, "no pages");

    const render::Rect box = drawing->pageContentBox(0);
    const double longer = std::max(box.width, box.height);
    if (!(longer > 0))
        return fail(input, "empty page");
    render::ImageBuffer pixels;
    std::string error;
    if (!drawing->renderPage(0, size / longer, false, pixels, error))
        return fail(input, error);
    std::string png;
    if (!render::PngWriter::encode(pixels, png, error))
        return fail(input, error);
    // Never a half-written thumbnail under the name the file manager reads.
    if (!writeFileAtomically(output, png, false, error))
        return fail(output, error);
    return 0;
}
