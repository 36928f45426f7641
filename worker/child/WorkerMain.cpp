#include "worker/child/WorkerMain.h"

#include "base/FileSink.h"
#include "base/Log.h"
#include "convert/FileConversion.h"
#include "convert/PaintingModule.h"
#include "core/CDR2SVG.h"
#include "core/TMPManager.h"
#include "document/StoredMetadata.h"
#include "previews/StoredPreviews.h"
#include "worker/child/CrashesOutOfMemory.h"
#include "worker/child/MemoryFileSink.h"
#include "worker/child/MemoryLimit.h"
#include "worker/child/Namespaces.h"
#include "worker/child/ParentImageStore.h"
#include "worker/child/Sandbox.h"
#include "worker/child/SandboxProbe.h"
#include "worker/child/TestHooks.h"
#include "worker/wire/WorkerArguments.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace pictavo;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitSandbox = 3;
constexpr int kExitChannel = 4;

[[noreturn]] void outOfMemory() {
    _exit(worker::kExitOutOfMemory);
}

void setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// The drawing, read through the descriptor the parent opened (the worker itself may open no path for it
// that the parent did not choose).
std::string drawingPath() {
    return "/proc/self/fd/" + std::to_string(worker::kDrawingFd);
}

void useParentStore(const std::string& imageFolder) {
    useParentImageStore(worker::kChannelFd, imageFolder, kExitChannel);
}

// The drawing's own picture of a page (or its thumbnail, sent as page 1), when it has a usable one; false
// when the parent is gone.
bool sendPagePreview(const StoredPreviews& previews, int page, bool thumbnail = false) {
    const StoredPreview preview = thumbnail ? previews.thumbnail() : previews.page(page);
    if (preview.problem != PreviewProblem::None) {
        if (preview.problem == PreviewProblem::Unusable)
            logLine("page %d: %s: %s", page, describe(preview.problem), preview.reason.c_str());
        return true;
    }
    const RgbaImage& image = preview.image;
    return sendMessage(worker::kChannelFd, worker::kPagePreview,
                       encode(PagePreviewMessage{
                           static_cast<std::uint64_t>(page), static_cast<std::uint64_t>(preview.framing),
                           static_cast<std::uint64_t>(image.width), static_cast<std::uint64_t>(image.height),
                           std::string(image.pixels.begin(), image.pixels.end())}));
}

int parse(const std::string& name, bool previews) {
    // The drawing's own thumbnail and page 1's picture first, so that the viewer shows one of them while
    // the parse runs; the other pages' only once the page count is known.
    std::unique_ptr<librevenge::RVNGFileStream> stream;
    std::unique_ptr<StoredPreviews> stored;
    if (previews) {
        stream = std::make_unique<librevenge::RVNGFileStream>(drawingPath().c_str());
        stored = std::make_unique<StoredPreviews>(*stream);
        if (!sendPagePreview(*stored, 1, true) || !sendPagePreview(*stored, 1))
            return kExitChannel;
    }
    worker::TestHooks::beforeReading(name);
    CDR2SVG converter(drawingPath());
    ConversionError error;
    if (converter.convertToSVG(error)) {
        if (!sendMessage(worker::kChannelFd, worker::kConverted,
                         encode(ConvertedMessage{converter.pageCount(), *converter.svgData()})))
            return kExitChannel;
        // What the file says of itself (its version, the fonts it lists), for the parent to show.
        if (!stream)
            stream = std::make_unique<librevenge::RVNGFileStream>(drawingPath().c_str());
        const DrawingMetadata metadata = document::StoredMetadata::read(*stream);
        if (!sendMessage(
                worker::kChannelFd, worker::kMetadata,
                encode(MetadataMessage{static_cast<std::uint64_t>(metadata.version), metadata.fontsUsed})))
            return kExitChannel;
        for (std::size_t page = 2; stored && page <= converter.pageCount(); ++page)
            if (!sendPagePreview(*stored, static_cast<int>(page)))
                return kExitChannel;
        return 0;
    }
    return sendMessage(worker::kChannelFd, worker::kFailed,
                       encode(FailedMessage{static_cast<std::uint64_t>(error.code), error.description}))
               ? 0
               : kExitChannel;
}

// Where the export's files are, as its paths name them: no folder, but the sink (MemoryFileSink). Hidden,
// so that an error that names one of these paths is told again with the output that was asked for.
constexpr const char* kOutputFolder = "/.pictavo-worker";

// Sends the export's files to the parent, the main output first, and names them in the outcome. A file
// the export names but did not make fails it.
bool sendFiles(worker::MemoryFileSink& sink, const convert::FileOutcome& outcome, OutcomeMessage& message) {
    std::vector<std::string> paths{outcome.output};
    paths.insert(paths.end(), outcome.otherFiles.begin(), outcome.otherFiles.end());
    const std::string prefix = std::string(kOutputFolder) + "/";
    for (const auto& path : paths) {
        const int fd = sink.descriptor(path);
        if (fd < 0 || !path.starts_with(prefix)) {
            message.converted = false;
            message.files.clear();
            message.error = "The export made no file \"" + path + "\"";
            return true;
        }
        message.files.push_back(path.substr(prefix.size()));
        if (!sendFile(worker::kChannelFd, message.files.back(), fd))
            return false;
    }
    return true;
}

int exportDrawing(const std::string& name, bool toStream, const std::string& baseName,
                  const convert::OutputOptions& given) {
    worker::TestHooks::beforeReading(name);
    // The worker reads and exports in itself; the renderer is loaded only for the outputs that paint.
    static const convert::ModulePainter painter;
    convert::OutputOptions options = given;
    convert::FileOutcome outcome;
    OutcomeMessage message;
    if (toStream) {
        std::ostringstream out;
        outcome = convert::convertToStreamInProcess(drawingPath(), options, painter, out);
        if (outcome.converted && !sendStream(worker::kChannelFd, out.view()))
            return kExitChannel;
        message.converted = outcome.converted;
    } else {
        worker::MemoryFileSink sink;
        FileSink::use(&sink);
        options.folder = kOutputFolder;
        outcome = convert::convertFileInProcess(drawingPath(), baseName, options, painter);
        message.converted = outcome.converted;
        if (outcome.converted && !sendFiles(sink, outcome, message))
            return kExitChannel;
        FileSink::use(nullptr);
    }
    worker::TestHooks::afterExport(name);
    message.pages = outcome.pages;
    if (message.error.empty())
        message.error = outcome.error;
    if (message.converted && outcome.previewCheck.ran &&
        !sendMessage(worker::kChannelFd, worker::kPreviewCheck, encode(outcome.previewCheck)))
        return kExitChannel;
    if (message.converted && !outcome.fonts.empty() &&
        !sendMessage(worker::kChannelFd, worker::kFonts, encode(FontsMessage{outcome.fonts})))
        return kExitChannel;
    return sendMessage(worker::kChannelFd, worker::kOutcome, encode(message)) ? 0 : kExitChannel;
}

} // namespace

namespace pictavo::worker {

int workerMain(const std::vector<std::string>& arguments, pid_t forkServer) {
    WorkerArguments asked;
    if (!readWorkerArguments(arguments, asked))
        return kExitUsage;
    if (!asked.testHook.empty())
        worker::TestHooks::set(asked.testHook);
    pid_t parent = asked.parent;
    const std::string& name = asked.name;

    // Ends with the thread that started it (or with the fork server, which ends with the program), and so
    // never outlives a stopped run.
    if (forkServer > 0)
        parent = forkServer;
    if (parent > 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // In a PID namespace of its own (forked into it) its parent has no number it could see.
        if (::getppid() != parent && !(worker::inOwnNamespaces() && ::getppid() == 0))
            return kExitChannel;
    }
    setLoggingEnabled(asked.log);
    // A worker is short-lived and starts with no memory of its own: blocks below 64 MiB come from the heap
    // and freed memory stays there, so that a buffer that grows or is made again reuses pages it has
    // already touched instead of mapping, faulting in and unmapping new ones each time.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::set_new_handler(outOfMemory);
    if (asked.memoryBytes > 0) {
        worker::limitMemory(asked.memoryBytes, outOfMemory);
        worker::reportCrashesOutOfMemory(asked.memoryBytes);
    }
    if (asked.outputBytes > 0)
        setLimit(RLIMIT_FSIZE, asked.outputBytes);
    setLimit(RLIMIT_CORE, 0);
    std::signal(SIGXFSZ, SIG_IGN); // an output over its limit fails its write instead

    worker::SandboxReport report;
    std::string error;
    // No worker has a folder it may write to: an export's files go to the parent as messages. It may read
    // its image store, and the drawing it was given open.
    worker::SandboxOptions sandbox;
    sandbox.readable.descriptors.push_back(kDrawingFd);
    switch (asked.mode) {
    case WorkerArguments::Mode::ProbeSandbox:
        sandbox.landlock = asked.withLandlock;
        sandbox.namespaces = asked.withNamespaces;
        return worker::probeSandbox(asked.folder, sandbox);
    case WorkerArguments::Mode::Parse:
        useParentStore(asked.folder);
        sandbox.readable.folders.push_back(asked.folder);
        if (!worker::applySandbox(sandbox, report, error)) {
            std::fprintf(stderr, "pictavo-worker: %s\n", error.c_str());
            return kExitSandbox;
        }
        return parse(name, asked.previews);
    case WorkerArguments::Mode::Export: {
        useParentStore(asked.folder);
        sandbox.readable.folders.push_back(asked.folder);
        // The renderer's folder, for an output that loads it only once the sandbox is on.
        if (const std::string renderer = convert::PaintingModule::path(); !renderer.empty())
            sandbox.readable.folders.push_back(renderer.substr(0, renderer.rfind('/')));
        // The renderer before the sandbox, so that it is mapped as it was when the worker linked it; an
        // output that turns out to need it later loads it then. When it cannot be loaded the export says why.
        if (convert::paintsOutput(asked.options) && !worker::TestHooks::loadsRendererLate(name))
            convert::PaintingModule::load(error);
        error.clear();
        if (!worker::applySandbox(sandbox, report, error)) {
            std::fprintf(stderr, "pictavo-worker: %s\n", error.c_str());
            return kExitSandbox;
        }
        return exportDrawing(name, asked.toStream, asked.baseName, asked.options);
    }
    }
    return kExitUsage;
}

} // namespace pictavo::worker
