// pictavo-thumbnailer at size 256 against libcdr's bare parse of the same drawing, both as whole
// processes, as a file manager starts them. Prints the fastest of the repeats of each and their ratio per
// drawing, and the geometric mean of the ratios (the target is at most 1.5).
//
//   bench_thumbnailer [-n REPEATS] [-s SIZE] FOLDER|DRAWING...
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

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Timing {
    double wallMs = 1e300; // fastest of the repeats
    double cpuMs = 1e300;  // user + system time of the child, fastest of the repeats
    bool ok = true;
};

// Runs the program to its end with its output thrown away; the exit status, or -1. cpuMs gets the
// child's user + system time: on a busy machine the wall time mostly measures the others.
int run(const std::vector<std::string>& args, double& cpuMs) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return WEXITSTATUS(status);
}

Timing measure(const std::vector<std::string>& args, int repeats) {
    Timing timing;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        double cpu = 0;
        if (run(args, cpu) != 0) {
            timing.ok = false;
            return timing;
        }
        const auto end = std::chrono::steady_clock::now();
        timing.wallMs =
            std::min(timing.wallMs, std::chrono::duration<double, std::milli>(end - start).count());
        timing.cpuMs = std::min(timing.cpuMs, cpu);
    }
    return timing;
}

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
    std::printf("%-48s %7s | %9s %9s %6s | %9s %9s %6s\n", "drawing", "KiB", "parse", "thumb", "ratio",
                "parse", "thumb", "ratio");
    std::printf("%-48s %7s | %26s | %26s\n", "", "", "wall ms (fastest)", "CPU ms (user+sys, fastest)");
    double logWall = 0, logCpu = 0;
    int counted = 0, failed = 0;
    for (const fs::path& drawing : drawings) {
        const Timing parse = measure({PICTAVO_BARE_PARSE, drawing.string()}, repeats);
        const Timing thumb =
            measure({PICTAVO_THUMBNAILER, "-s", size, drawing.string(), output.string()}, repeats);
        const double kib = static_cast<double>(fs::file_size(drawing)) / 1024.0;
        std::string name = drawing.filename().string();
        if (name.size() > 48)
            name = name.substr(0, 45) + "...";
        if (!parse.ok || !thumb.ok) {
            std::printf("%-48s %7.0f | %s\n", name.c_str(), kib,
                        !parse.ok ? "the bare parse fails" : "the thumbnailer fails");
            ++failed;
            continue;
        }
        const double wallRatio = thumb.wallMs / parse.wallMs;
        const double cpuRatio = thumb.cpuMs / std::max(parse.cpuMs, 1.0);
        logWall += std::log(wallRatio);
        logCpu += std::log(cpuRatio);
        ++counted;
        std::printf("%-48s %7.0f | %9.1f %9.1f %6.2f | %9.1f %9.1f %6.2f\n", name.c_str(), kib, parse.wallMs,
                    thumb.wallMs, wallRatio, parse.cpuMs, thumb.cpuMs, cpuRatio);
    }
    std::error_code ec;
    fs::remove(output, ec);
    if (counted)
        std::printf(
            "\n%d drawings (%d failed); geometric mean of thumbnailer / bare parse: wall %.2f, CPU %.2f "
            "(target <= 1.50)\n",
            counted, failed, std::exp(logWall / counted), std::exp(logCpu / counted));
    return 0;
}
