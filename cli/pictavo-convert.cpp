// pictavo-convert: converts CorelDRAW drawings into SVG, PDF, PNG or XHTML files.
#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "base/Log.h"
#include "base/PendingFiles.h"
#include "base/PrintableText.h"
#include "batch/ConversionRun.h"
#include "cli/ConvertExitStatus.h"
#include "cli/ConvertOptions.h"
#include "cli/ConvertReport.h"
#include "cli/InProcessModule.h"
#include "cli/InputExpansion.h"
#include "cli/ModuleConversion.h"
#include "cli/ProgressBar.h"
#include "cli/StandardDescriptors.h"
#include "cli/StopSignals.h"
#include "core/TMPManager.h"
#include "settings/UserDefaults.h"
#include "settings/WorkerLimitSettings.h"
#include "worker/host/WorkerExport.h"
#include "worker/host/WorkerProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;
using namespace pictavo::batch;
using namespace pictavo::convert;
using namespace pictavo::cli;

namespace {

// What the process needs before anything is opened: its standard descriptors held, its file-creation mask
// read, its stop signals watched, and the signals of failed writes ignored.
void prepareProcess() {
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
}

// Each worker's limits: the settings', or the command line's where it gives them.
WorkerLimits workerLimits(const ConvertOptions& commandLine) {
    auto& settings = settings::UserDefaults::standardUserDefaults();
    settings::WorkerLimitSettings::registerDefaults(settings);
    WorkerLimits limits = settings::WorkerLimitSettings::read(settings);
    if (commandLine.memoryLimitGiB > 0)
        limits.memoryBytes =
            static_cast<std::uint64_t>(commandLine.memoryLimitGiB * double(std::uint64_t(1) << 30));
    if (commandLine.timeLimit > 0)
        limits.seconds = commandLine.timeLimit;
    return limits;
}

// Logging, and where the drawings are read: with --no-sandbox in the in-process module, loaded here, else
// in workers under their limits. The exit status when the module cannot be loaded.
std::optional<int> configureReading(const ConvertOptions& commandLine) {
    setLoggingEnabled(commandLine.verbose);
    if (commandLine.noSandbox) {
        if (std::string error; !InProcessModule::load(commandLine.verbose, error)) {
            std::fprintf(stderr, "pictavo-convert: %s\n", error.c_str());
            return kExitFailed;
        }
    } else {
        WorkerProcess::setDefaultLimits(workerLimits(commandLine));
    }
    return std::nullopt;
}

// What -o - does not take, and the output folder made when it is missing. The exit status when the run
// cannot go on.
std::optional<int> prepareOutput(const ConvertOptions& commandLine) {
    const bool toStandardOutput = commandLine.toStandardOutput();
    if (toStandardOutput && (commandLine.format == "xhtml" || commandLine.json)) {
        std::fprintf(stderr, "pictavo-convert: -o - takes -f svg, pdf, png or txt, and no --json\n");
        return kExitUsage;
    }
    if (toStandardOutput && commandLine.inputs.size() != 1) {
        std::fprintf(stderr, "pictavo-convert: -o - takes exactly one drawing\n");
        return kExitUsage;
    }
    if (std::error_code ec;
        !toStandardOutput && !fs::create_directories(commandLine.outputFolder, ec) && ec) {
        std::fprintf(stderr, "pictavo-convert: cannot make the output folder \"%s\": %s\n",
                     commandLine.outputFolder.c_str(), ec.message().c_str());
        return kExitFailed;
    }
    return std::nullopt;
}

// The folders of the inputs that could not be read or hold no drawing, told on standard error. The exit
// status when -o - was given other than exactly one drawing.
std::optional<int> checkDrawings(const ConvertOptions& commandLine, const ExpandedInputs& expanded) {
    for (const auto& problem : expanded.unreadableFolders)
        std::fprintf(stderr, "pictavo-convert: %s: %s\n", problem.folder.c_str(), problem.error.c_str());
    for (const auto& folder : expanded.foldersWithoutDrawings)
        std::fprintf(stderr, "pictavo-convert: %s: no .cdr or .cdt drawings in this folder\n", folder.c_str());
    if (commandLine.toStandardOutput() && expanded.drawings.size() != 1) {
        std::fprintf(stderr, "pictavo-convert: -o - takes exactly one drawing\n");
        return kExitUsage;
    }
    return std::nullopt;
}

convert::OutputOptions outputOptionsFor(const ConvertOptions& commandLine) {
    convert::OutputOptions options;
    options.folder = commandLine.outputFolder;
    options.format = commandLine.format == "pdf"     ? convert::OutputFormat::PDF
                     : commandLine.format == "png"   ? convert::OutputFormat::PNG
                     : commandLine.format == "xhtml" ? convert::OutputFormat::XHTML
                     : commandLine.format == "txt"   ? convert::OutputFormat::Text
                                                     : convert::OutputFormat::SVG;
    options.pdfLayout = commandLine.pdfPages == "pages" ? PdfLayout::Pages : PdfLayout::Sheet;
    options.framing = framingFromName(commandLine.area).value_or(Framing::Content);
    options.svgPages = commandLine.svgPages;
    options.embedImages = commandLine.embedImages;
    options.dpi = commandLine.dpi;
    options.transparentBackground = commandLine.background == "transparent";
    options.previewCheck = !commandLine.noPreviewCheck;
    return options;
}

// Workers, or with --no-sandbox the in-process module configureReading loaded.
const convert::FileConverter& converterFor(bool noSandbox) {
    static const WorkerConverter inWorkers;
    static const cli::ModuleConverter inModule;
    return noSandbox ? static_cast<const convert::FileConverter&>(inModule) : inWorkers;
}

// The image store's folder, and the in-process module's: each is made on its first use.
void removeStoreFolder() {
    if (const auto& folder = TMPManager::sharedManager().directory(); !folder.empty()) {
        std::error_code ec;
        fs::remove(folder, ec);
    }
    if (const auto* engine = InProcessModule::engine())
        engine->finish();
}

// One drawing, no workers, no progress bar: standard output carries the file and nothing else.
int convertToStandardOutput(const std::string& drawing, const convert::OutputOptions& options,
                            const convert::FileConverter& converter, const ConvertOptions& commandLine) {
    const convert::FileOutcome outcome = converter.convertToStream(drawing, options, std::cout);
    removeStoreFolder();
    if (!outcome.converted) {
        const bool closed = !std::cout && standardOutputClosed();
        // The error may be a worker's words, and the name anything a folder holds: neither may act on the
        // terminal.
        std::fprintf(stderr, "pictavo-convert: %s: %s\n", printableText(drawing).c_str(),
                     closed ? "standard output was closed" : printableText(outcome.error).c_str());
        return kExitFailed;
    }
    warnIfIncomplete(drawing, outcome);
    reportFonts(drawing, outcome, commandLine);
    return 0;
}

// Biggest drawings first, so that no worker is left with a long one at the
// end while the others idle; the report keeps the order they were given in.
std::vector<BatchItemPtr> biggestFirst(std::vector<BatchItemPtr> items) {
    std::stable_sort(items.begin(), items.end(), [](const BatchItemPtr& a, const BatchItemPtr& b) {
        std::error_code ea, eb;
        const auto sizeA = fs::file_size(a->path, ea), sizeB = fs::file_size(b->path, eb);
        return (ea ? 0 : sizeA) > (eb ? 0 : sizeB);
    });
    return items;
}

// The drawings converted into the output folder, several at the same time, with a progress bar on a
// terminal; then the report. Its exit status.
int convertIntoFolder(const ConvertOptions& commandLine, const ExpandedInputs& expanded,
                      const convert::OutputOptions& options, const convert::FileConverter& converter) {
    std::vector<BatchItemPtr> items;
    for (const auto& drawing : expanded.drawings)
        items.push_back(std::make_shared<BatchItem>(drawing));
    JobList jobList;
    jobList.append(biggestFirst(items));

    std::unique_ptr<cli::ProgressBar> progress;
    if (!commandLine.quiet && ::isatty(fileno(stderr)) && !items.empty())
        progress = std::make_unique<cli::ProgressBar>(stderr, items.size());

    std::mutex outcomesMutex;
    std::map<const BatchItem*, convert::FileOutcome> outcomes;
    ConversionRun run(
        jobList, converter, [&] { return std::optional<convert::OutputOptions>(options); },
        [&](const BatchItemPtr& item, BatchStatus status, const convert::FileOutcome* outcome) {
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
    run.run(std::min<int>(commandLine.jobs, std::max<std::size_t>(1, items.size())));
    if (progress)
        progress->clear();

    // The images were copied beside the outputs that need them; the store's folder goes with the run.
    removeStoreFolder();
    return reportFolderRun(items, jobList, outcomes, expanded, options.framing, commandLine);
}

// Every worker and fork server ended and reaped, so that none is left for another process to reap.
int finish(int status) {
    WorkerProcess::endAll();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    prepareProcess();
    ConvertOptions commandLine;
    if (const auto status = parseCommandLine(argc, argv, commandLine))
        return *status;
    if (const auto status = configureReading(commandLine))
        return *status;
    if (const auto status = prepareOutput(commandLine))
        return *status;
    const ExpandedInputs expanded = expandInputs(commandLine.inputs, commandLine.recursive);
    if (const auto status = checkDrawings(commandLine, expanded))
        return *status;

    const convert::OutputOptions options = outputOptionsFor(commandLine);
    const convert::FileConverter& converter = converterFor(commandLine.noSandbox);
    if (!commandLine.noSandbox)
        WorkerProcess::prepare(expanded.drawings.size(),
                               convert::paintsOutput(options) ? WorkerKind::Painting : WorkerKind::Plain);
    return finish(commandLine.toStandardOutput()
                      ? convertToStandardOutput(expanded.drawings.front(), options, converter, commandLine)
                      : convertIntoFolder(commandLine, expanded, options, converter));
}
