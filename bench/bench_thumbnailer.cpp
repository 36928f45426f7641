// pictavo-thumbnailer at size 256 against libcdr's bare parse of the same drawing, both as whole
// processes, as a file manager starts them, run in turn (parse, thumbnail, parse, thumbnail …) so that the
// ratio of each pair is taken on a machine in the same state. Prints per drawing whether its thumbnail comes
// from the preview it stores or is drawn, the median of each and of the pairs' ratios, and per kind the
// geometric mean of the ratios: targets at most 0.5 from a stored preview, at most 3 drawn.
//
//   bench_thumbnailer [-n REPEATS] [-s SIZE] FOLDER|DRAWING...
#include "cli/PreviewThumbnail.h"
#include "previews/StoredPreviews.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <librevenge-stream/librevenge-stream.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
    double wallMs = 0;
    double cpuMs =
        0; // user + system time of the child: on a busy machine the wall time mostly measures the others
};

// Medians of the repeats of each command, and of the ratios thumbnail / parse pair by pair.
struct Pairing {
    double parseWall = 0, parseCpu = 0, thumbWall = 0, thumbCpu = 0, wallRatio = 0, cpuRatio = 0;
    bool parseOk = true, thumbOk = true;
};

// Runs the program to its end with its output thrown away; false when it could not be started or failed.
bool run(const std::vector<std::string>& args, Run& timing) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return false;
    timing.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    timing.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return WEXITSTATUS(status) == 0;
}

Pairing measure(const std::vector<std::string>& parse, const std::vector<std::string>& thumb, int repeats) {
    Pairing pairing;
    std::vector<double> parseWall, parseCpu, thumbWall, thumbCpu, wallRatio, cpuRatio;
    for (int i = 0; i < repeats; ++i) {
        Run a, b;
        pairing.parseOk = run(parse, a);
        pairing.thumbOk = run(thumb, b);
        if (!pairing.parseOk || !pairing.thumbOk)
            return pairing;
        parseWall.push_back(a.wallMs);
        parseCpu.push_back(a.cpuMs);
        thumbWall.push_back(b.wallMs);
        thumbCpu.push_back(b.cpuMs);
        wallRatio.push_back(b.wallMs / a.wallMs);
        cpuRatio.push_back(b.cpuMs / std::max(a.cpuMs, 1.0));
    }
    pairing.parseWall = median(parseWall);
    pairing.parseCpu = median(parseCpu);
    pairing.thumbWall = median(thumbWall);
    pairing.thumbCpu = median(thumbCpu);
    pairing.wallRatio = median(wallRatio);
    pairing.cpuRatio = median(cpuRatio);
    return pairing;
}

// Whether the thumbnailer takes the drawing's own preview at that size (the bench reads it as it does).
bool fromPreview(const fs::path& drawing, int size) {
    librevenge::RVNGFileStream stream(drawing.c_str());
    return pictavo::cli::PreviewThumbnail::fits(pictavo::StoredPreviews(stream).page(1), size);
}

struct Means {
    double logWall = 0, logCpu = 0;
    int counted = 0;
    void add(const Pairing& p) {
        logWall += std::log(p.wallRatio);
        logCpu += std::log(p.cpuRatio);
        ++counted;
    }
    void print(const char* kind, double target) const {
        if (counted)
            std::printf("%-9s %3d drawings; geometric mean of thumbnailer / bare parse: wall %.2f, CPU %.2f "
                        "(target <= %.2f)\n",
                        kind, counted, std::exp(logWall / counted), std::exp(logCpu / counted), target);
    }
};

} // namespace

int main(int argc, char** argv) {
    int repeats = 5;
    std::string size = "256";
    std::vector<fs::path> drawings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-s") && i + 1 < argc)
            size = argv[++i];
        else if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.path().extension() == ".cdr" || entry.path().extension() == ".CDR")
                    drawings.push_back(entry.path());
        } else
            drawings.push_back(argv[i]);
    }
    std::sort(drawings.begin(), drawings.end());
    if (drawings.empty()) {
        std::fprintf(stderr, "usage: bench_thumbnailer [-n REPEATS] [-s SIZE] FOLDER|DRAWING...\n");
        return 2;
    }

    const fs::path output =
        fs::temp_directory_path() / ("bench-thumbnail-" + std::to_string(getpid()) + ".png");
    std::printf("%-44s %6s %7s | %8s %8s %6s | %8s %8s %6s\n", "drawing", "from", "KiB", "parse", "thumb",
                "ratio", "parse", "thumb", "ratio");
    std::printf("%-44s %6s %7s | %24s | %24s\n", "", "", "", "wall ms (medians)",
                "CPU ms (user+sys, medians)");
    Means previews, drawn;
    int failed = 0;
    for (const fs::path& drawing : drawings) {
        const bool preview = fromPreview(drawing, std::atoi(size.c_str()));
        const Pairing p =
            measure({PICTAVO_BARE_PARSE, drawing.string()},
                    {PICTAVO_THUMBNAILER, "-s", size, drawing.string(), output.string()}, repeats);
        const double kib = static_cast<double>(fs::file_size(drawing)) / 1024.0;
        std::string name = drawing.filename().string();
        if (name.size() > 44)
            name = name.substr(0, 41) + "...";
        const char* from = preview ? "stored" : "drawn";
        if (!p.parseOk || !p.thumbOk) {
            std::printf("%-44s %6s %7.0f | %s\n", name.c_str(), from, kib,
                        !p.parseOk ? "the bare parse fails" : "the thumbnailer fails");
            ++failed;
            continue;
        }
        (preview ? previews : drawn).add(p);
        std::printf("%-44s %6s %7.0f | %8.1f %8.1f %6.2f | %8.1f %8.1f %6.2f\n", name.c_str(), from, kib,
                    p.parseWall, p.thumbWall, p.wallRatio, p.parseCpu, p.thumbCpu, p.cpuRatio);
    }
    std::error_code ec;
    fs::remove(output, ec);
    std::printf("\n%d drawings failed (a failed parse, or a first page that shows nothing)\n", failed);
    previews.print("stored", 0.5);
    drawn.print("drawn", 3.0);
    return 0;
}
