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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Runs the program to its end with its output thrown away; the exit status, or -1.
int run(const std::vector<std::string>& args) {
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
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Fastest of the repeats in milliseconds, or a negative value when a run fails.
double timeMs(const std::vector<std::string>& args, int repeats) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (run(args) != 0)
            return -1;
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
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
    std::printf("%-56s %9s %12s %12s %7s\n", "drawing", "KiB", "parse ms", "thumb ms", "ratio");
    double logSum = 0;
    int counted = 0, failed = 0;
    for (const fs::path& drawing : drawings) {
        const double parse = timeMs({PICTAVO_BARE_PARSE, drawing.string()}, repeats);
        const double thumb =
            timeMs({PICTAVO_THUMBNAILER, "-s", size, drawing.string(), output.string()}, repeats);
        const double kib = static_cast<double>(fs::file_size(drawing)) / 1024.0;
        std::string name = drawing.filename().string();
        if (name.size() > 56)
            name = name.substr(0, 53) + "...";
        if (parse < 0 || thumb < 0) {
            std::printf("%-56s %9.0f %12s %12s %7s\n", name.c_str(), kib, parse < 0 ? "fails" : "",
                        thumb < 0 ? "fails" : "", "-");
            ++failed;
            continue;
        }
        const double ratio = thumb / parse;
        logSum += std::log(ratio);
        ++counted;
        std::printf("%-56s %9.0f %12.1f %12.1f %7.2f\n", name.c_str(), kib, parse, thumb, ratio);
    }
    std::error_code ec;
    fs::remove(output, ec);
    if (counted)
        std::printf(
            "\n%d drawings, %d failed; geometric mean of thumbnail / bare parse: %.2f (target <= 1.50)\n",
            counted, failed, std::exp(logSum / counted));
    return 0;
}
