// What widening hairlines costs the view, per drawing: librsvg cascades a page anew whenever the paint
// scale changes its hairline stylesheet. A one-pixel paint at a new scale pays that cascade and little
// else; the same paint again at the same scale pays neither. Prints both, and a full paint of the page
// at that scale for scale.
//
//   bench_hairlines FOLDER|DRAWING...
#include "render/Drawing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

double timeMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> drawings;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.path().extension() == ".cdr")
                    drawings.push_back(entry.path());
        } else {
            drawings.emplace_back(argv[i]);
        }
    }
    if (drawings.empty()) {
        std::fprintf(stderr, "usage: bench_hairlines FOLDER|DRAWING...\n");
        return 2;
    }
    std::sort(drawings.begin(), drawings.end());
    std::printf("%-56s %5s %10s %10s %10s\n", "drawing", "scale", "restyle", "same", "page");
    for (const auto& path : drawings) {
        ConversionError error;
        auto drawing = render::Drawing::open(path.string(), error);
        if (!drawing)
            continue;
        const Rect frame = drawing->pageFrame(0);
        for (double scale : {1.0, 0.25, 0.5, 4.0, 1.0}) {
            render::ImageBuffer out;
            std::string paintError;
            const Rect pixel{frame.x, frame.y, 1 / scale, 1 / scale};
            const double restyle = timeMs([&] { drawing->renderRegion(pixel, scale, out, paintError); });
            const double same = timeMs([&] { drawing->renderRegion(pixel, scale, out, paintError); });
            const double page = timeMs([&] {
                drawing->renderRegion({frame.x, frame.y, std::min(frame.width, 2048 / scale),
                                       std::min(frame.height, 2048 / scale)},
                                      scale, out, paintError);
            });
            std::printf("%-56s %5.2f %8.2fms %8.2fms %8.1fms\n",
                        path.filename().string().substr(0, 56).c_str(), scale, restyle, same, page);
        }
    }
    return 0;
}
