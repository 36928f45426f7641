// A drawing exported in a worker: the checks before any worker, the drawing opened for it, and the export
// session (ExportSession.h) run and published.
#include "worker/host/WorkerExport.h"

#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/LockedFolder.h"
#include "base/Log.h"
#include "worker/host/ExportSession.h"
#include "worker/host/PrivateExportFolder.h"
#include "worker/host/WorkerReader.h"

#include <chrono>
#include <unistd.h>

namespace pictavo {

namespace {

using Clock = std::chrono::steady_clock;

// Why the drawing is not to be exported at all, before a worker is started; empty when nothing stands in
// the way. stopped: cancel came first.
std::string cannotExport(const std::string& drawingPath, const convert::OutputOptions& options,
                         const std::ostream* stream, const CancelToken* cancel, bool& stopped) {
    std::string error = convert::checkReadable(drawingPath);
    if (error.empty() && !stream)
        error = convert::checkFolder(options.folder);
    if (error.empty() && cancel && cancel->cancelled()) {
        stopped = true;
        error = convert::kStoppedText;
    }
    return error;
}

// The outcome as returned: no error once converted, and the time since start.
convert::FileOutcome finished(convert::FileOutcome outcome, Clock::time_point start) {
    if (outcome.converted)
        outcome.error.clear();
    outcome.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return outcome;
}

} // namespace

convert::FileOutcome exportInWorker(const std::string& drawingPath, const convert::OutputOptions& options,
                                    std::ostream* stream, const CancelToken* cancel) {
    const auto start = Clock::now();
    logLine("fileURL : %s", fileURLFromPath(drawingPath).c_str());
    logLine("convertFile");
    convert::FileOutcome outcome;
    outcome.error = cannotExport(drawingPath, options, stream, cancel, outcome.stopped);
    if (!outcome.error.empty())
        return finished(std::move(outcome), start);
    std::string openError;
    const int fd = openDrawingForWorker(drawingPath, openError);
    if (fd < 0) {
        outcome.error = openError.empty() ? "Unsupported file format!" : openError;
        return finished(std::move(outcome), start);
    }
    LockedFolder folder = stream ? LockedFolder() : makePrivateFolder(options.folder, outcome.error);
    if (!stream && !folder) {
        ::close(fd);
        return finished(std::move(outcome), start);
    }
    ExportSession session(drawingPath, options, stream, cancel, std::move(folder));
    session.run(fd);
    ::close(fd);
    return finished(session.publish(), start);
}

} // namespace pictavo
