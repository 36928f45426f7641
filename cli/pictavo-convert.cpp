// pictavo-convert: converts CorelDRAW drawings into SVG, PDF, PNG or XHTML files.
#include "batch/ConversionRun.h"
#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "cli/InProcessModule.h"
#include "cli/ModuleConversion.h"
#include "cli/InputExpansion.h"
#include "cli/JsonReport.h"
#include "base/Log.h"
#include "base/PendingFiles.h"
#include "base/PrintableText.h"
#include "cli/ProgressBar.h"
#include "cli/StopSignals.h"
#include "core/TMPManager.h"
#include "settings/UserDefaults.h"
#include "settings/WorkerLimitSettings.h"
#include "worker/host/WorkerExport.h"
#include "worker/host/WorkerProcess.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace pictavo;
using namespace pictavo::batch;
using namespace pictavo::cli;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The image store's folder, and the in-process module's: each is made on its first use.
void removeStoreFolder() {
    if (const auto& folder = TMPManager::sharedManager().directory(); !folder.empty()) {
        std::error_code ec;
        fs::remove(folder, ec);
    }
    if (const auto* engine = InProcessModule::engine())
        engine->finish();
}

bool startedWithoutStandardOutput = false;

// A standard descriptor the program was started without is taken by /dev/null before anything is opened,
// so that no drawing or output file gets its number and receives what is meant for it. Standard output
// is taken read-only: writes to it still fail, and the report says so.
void holdStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
        if (fd == STDOUT_FILENO)
            startedWithoutStandardOutput = true;
    }
}

// Whether the reader of standard output has gone (a pipe whose other end is closed reports an error).
bool standardOutputClosed() {
    pollfd out{STDOUT_FILENO, 0, 0};
    return startedWithoutStandardOutput ||
           (::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)));
}

// Every worker and fork server ended and reaped, so that none is left for another process to reap.
// A drawing converted without the parts the reader could not read: the output looks unlike the pictures the
// drawing carries of its pages. Converted all the same, so a warning and not an error.
void warnIfIncomplete(const std::string& path, const FileOutcome& outcome) {
    if (outcome.previewCheck.incomplete())
        std::fprintf(stderr, "pictavo-convert: %s: %s\n", printableText(path).c_str(),
                     incompleteText(outcome.previewCheck).c_str());
}

int finish(int status) {
    WorkerProcess::endAll();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
    // Before any thread starts: the workers share the mask, and inherit the blocked stop signals.
    fileCreationMask();
    StopSignals::watch([] {
        // The workers first: they write into the output folder until they end.
        WorkerProcess::stopAll();
        // The image store first: a save half-way through finishes (it records its file with the pending
        // files), and the pending files then hold every thread that would write more.
        TMPManager::sharedManager().removeFolderAndHold();
        PendingFiles::shared().removeAllAndHold();
        if (const auto* engine = InProcessModule::engine())
            engine->removeUnfinished();
    });
    // A file-size limit then fails the write that meets it, which is cleaned up, instead of killing the run;
    // a reader of standard output that goes away fails the write, which is then reported.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App app{"Converts CorelDRAW drawings (.cdr) into SVG, PDF, PNG or XHTML files.", "pictavo-convert"};
    std::string format = "svg";
    std::string outputFolder = ".";
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string pdfPages = "sheet";
    std::string area = "content";
    std::string background = "white";
    double dpi = 96;
    bool svgPages = false, embedImages = false, json = false, quiet = false, recursive = false,
         verbose = false, noSandbox = false, noPreviewCheck = false;
    double memoryLimitGiB = 0, timeLimit = 0;
    std::vector<std::string> inputs;

    app.add_option("-f,--format", format, "Output format")
        ->check(CLI::IsMember({"svg", "pdf", "png", "xhtml"}))
        ->capture_default_str();
    app.add_option("-o,--output", outputFolder,
                   "Folder the outputs are written to (made when missing), or - for standard output")
        ->capture_default_str();
    app.add_option("-j,--jobs", jobs, "Drawings converted at the same time")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--pdf-pages", pdfPages, "PDF as one sheet of all pages, or one PDF page per drawing page")
        ->check(CLI::IsMember({"sheet", "pages"}))
        ->capture_default_str();
    app.add_option("--area", area,
                   "What each page is: cropped to its content, or the whole page the drawing defines")
        ->check(CLI::IsMember({"content", "page"}))
        ->capture_default_str();
    app.add_flag("--svg-pages", svgPages, "Also write each page as a standalone SVG (NAME-p1.svg ...)");
    app.add_flag("--embed-images", embedImages, "SVG: put the images inside the file (PNG data: URIs)");
    app.add_option("--dpi", dpi, "PNG: resolution in dots per inch")
        ->check(CLI::Range(1.0, 9600.0))
        ->capture_default_str();
    app.add_option("--background", background, "PNG: what unpainted pixels are")
        ->check(CLI::IsMember({"white", "transparent"}))
        ->capture_default_str();
    app.add_flag("--no-preview-check", noPreviewCheck,
                 "Do not compare the converted pages with the previews the drawing stores of them");
    app.add_flag("--json", json, "Print a JSON report of every drawing on standard output");
    app.add_flag("-q,--quiet", quiet, "No progress bar and no summary");
    app.add_flag("-r,--recursive", recursive, "Look for drawings in the subfolders of folder inputs too");
    app.add_flag("-v,--verbose", verbose, "Log every step on standard error");
    app.add_option(
           "--memory-limit", memoryLimitGiB,
           "GiB of memory each drawing's reader may take (default: the setting, else half of the memory)")
        ->check(CLI::Range(0.0625, 1048576.0));
    app.add_option("--time-limit", timeLimit,
                   "Seconds each drawing may take (default: the setting, else 120)")
        ->check(CLI::Range(0.001, 31536000.0));
    app.add_flag("--no-sandbox", noSandbox,
                 "UNSAFE: read the drawings in this process, without the restricted reader process and its "
                 "limits; a drawing that crashes the reader ends the whole run");
    app.add_option("INPUT", inputs, "Drawings, or folders of drawings")->required();
    app.set_version_flag("--version", "pictavo-convert " PICTAVO_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    setLoggingEnabled(verbose);
    if (noSandbox) {
        if (std::string error; !InProcessModule::load(verbose, error)) {
            std::fprintf(stderr, "pictavo-convert: %s\n", error.c_str());
            return kExitFailed;
        }
    } else {
        auto& settings = settings::UserDefaults::standardUserDefaults();
        settings::WorkerLimitSettings::registerDefaults(settings);
        WorkerLimits limits = settings::WorkerLimitSettings::read(settings);
        if (memoryLimitGiB > 0)
            limits.memoryBytes = static_cast<std::uint64_t>(memoryLimitGiB * double(std::uint64_t(1) << 30));
        if (timeLimit > 0)
            limits.seconds = timeLimit;
        WorkerProcess::setDefaultLimits(limits);
    }

    const bool toStandardOutput = outputFolder == "-";
    if (toStandardOutput && (format == "xhtml" || json)) {
        std::fprintf(stderr, "pictavo-convert: -o - takes -f svg, pdf or png, and no --json\n");
        return kExitUsage;
    }
    if (toStandardOutput && inputs.size() != 1) {
        std::fprintf(stderr, "pictavo-convert: -o - takes exactly one drawing\n");
        return kExitUsage;
    }
    if (std::error_code ec; !toStandardOutput && !fs::create_directories(outputFolder, ec) && ec) {
        std::fprintf(stderr, "pictavo-convert: cannot make the output folder \"%s\": %s\n",
                     outputFolder.c_str(), ec.message().c_str());
        return kExitFailed;
    }

    const ExpandedInputs expanded = expandInputs(inputs, recursive);
    for (const auto& problem : expanded.unreadableFolders)
        std::fprintf(stderr, "pictavo-convert: %s: %s\n", problem.folder.c_str(), problem.error.c_str());
    for (const auto& folder : expanded.foldersWithoutDrawings)
        std::fprintf(stderr, "pictavo-convert: %s: no .cdr drawings in this folder\n", folder.c_str());
    if (toStandardOutput && expanded.drawings.size() != 1) {
        std::fprintf(stderr, "pictavo-convert: -o - takes exactly one drawing\n");
        return kExitUsage;
    }
    OutputOptions options;
    options.folder = outputFolder;
    options.format = format == "pdf"     ? OutputFormat::PDF
                     : format == "png"   ? OutputFormat::PNG
                     : format == "xhtml" ? OutputFormat::XHTML
                                         : OutputFormat::SVG;
    options.pdfLayout = pdfPages == "pages" ? render::PdfLayout::Pages : render::PdfLayout::Sheet;
    options.framing = render::framingFromName(area).value_or(render::Framing::Content);
    options.svgPages = svgPages;
    options.embedImages = embedImages;
    options.dpi = dpi;
    options.transparentBackground = background == "transparent";
    options.previewCheck = !noPreviewCheck;
    // Workers, or with --no-sandbox the in-process module loaded above.
    static const WorkerConverter inWorkers;
    static const cli::ModuleConverter inModule;
    const FileConverter& converter = noSandbox ? static_cast<const FileConverter&>(inModule) : inWorkers;
    if (!noSandbox)
        WorkerProcess::prepare(expanded.drawings.size(),
                               paintsOutput(options) ? WorkerKind::Painting : WorkerKind::Plain);
    std::vector<BatchItemPtr> items;
    for (const auto& drawing : expanded.drawings)
        items.push_back(std::make_shared<BatchItem>(drawing));
    // Biggest drawings first, so that no worker is left with a long one at the
    // end while the others idle; the report keeps the order they were given in.
    std::vector<BatchItemPtr> queue = items;
    std::stable_sort(queue.begin(), queue.end(), [](const BatchItemPtr& a, const BatchItemPtr& b) {
        std::error_code ea, eb;
        const auto sizeA = fs::file_size(a->path, ea), sizeB = fs::file_size(b->path, eb);
        return (ea ? 0 : sizeA) > (eb ? 0 : sizeB);
    });
    JobList jobList;
    jobList.append(queue);

    if (toStandardOutput) {
        // One drawing, no workers, no progress bar: standard output carries the file and nothing else.
        const FileOutcome outcome = converter.convertToStream(expanded.drawings.front(), options, std::cout);
        removeStoreFolder();
        if (!outcome.converted) {
            const bool closed = !std::cout && standardOutputClosed();
            std::fprintf(stderr, "pictavo-convert: %s: %s\n", expanded.drawings.front().c_str(),
                         closed ? "standard output was closed" : outcome.error.c_str());
            return finish(kExitFailed);
        }
        warnIfIncomplete(expanded.drawings.front(), outcome);
        return finish(0);
    }

    std::unique_ptr<cli::ProgressBar> progress;
    if (!quiet && ::isatty(fileno(stderr)) && !items.empty())
        progress = std::make_unique<cli::ProgressBar>(stderr, items.size());

    std::mutex outcomesMutex;
    std::map<const BatchItem*, FileOutcome> outcomes;
    ConversionRun run(
        jobList, converter, [&] { return std::optional<OutputOptions>(options); },
        [&](const BatchItemPtr& item, BatchStatus status, const FileOutcome* outcome) {
            if (outcome) {
                std::lock_guard lock(outcomesMutex);
                outcomes[item.get()] = *outcome;
            }
            if (progress) {
                if (status == BatchStatus::Converting)
                    progress->started(lastPathComponent(item->path));
                else
                    progress->finished(status == BatchStatus::Done);
            }
        });
    run.run(std::min<int>(jobs, std::max<std::size_t>(1, items.size())));
    if (progress)
        progress->clear();

    // The images were copied beside the outputs that need them; the store's folder goes with the run.
    removeStoreFolder();

    int failed = 0;
    for (const auto& item : items) {
        const FileOutcome& outcome = outcomes[item.get()];
        if (jobList.status(item) != BatchStatus::Done) {
            ++failed;
            // The error may be a worker's words, and the name anything a folder holds: neither may act
            // on the terminal.
            std::fprintf(stderr, "pictavo-convert: %s: %s\n", printableText(item->path).c_str(),
                         printableText(outcome.error).c_str());
        } else {
            warnIfIncomplete(item->path, outcome);
        }
    }
    if (json) {
        std::cout << jsonReport(items, jobList, outcomes, expanded.unreadableFolders,
                                expanded.foldersWithoutDrawings, options.framing)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << '\n';
        errno = 0;
        std::cout.flush();
        const bool flushed = std::fflush(stdout) == 0;
        const int cause = errno;
        if (!flushed || !std::cout) {
            std::fprintf(stderr, "pictavo-convert: cannot write the report to standard output: %s\n",
                         standardOutputClosed() ? "standard output was closed"
                         : cause != 0           ? std::strerror(cause)
                                                : "write failed");
            return finish(kExitFailed);
        }
    }
    if (!quiet && !json)
        std::fprintf(stderr, "Converted %zu of %zu drawing%s into %s\n", items.size() - failed, items.size(),
                     items.size() == 1 ? "" : "s", outputFolder.c_str());
    return finish(failed || !expanded.unreadableFolders.empty() ? kExitFailed : 0);
}
