// One drawing's export in a worker, as this process sees it. The worker is started on the open drawing,
// and each message it sends is taken, or refused when it makes no sense at that point: the images are
// saved into the image store, the bytes of an export onto a stream are written to the stream, the files
// of an export into a folder are received into the private folder (ReceivedFiles), and the check of its
// pages and its outcome are kept. Its end then makes the drawing's outcome; publishing flushes the stream
// or moves the files to free names in the output folder (ReceivedFilesPublishing.h), and removes what the
// export leaves behind.
#pragma once

#include "base/LockedFolder.h"
#include "convert/FileConversion.h"
#include "previews/PreviewCheck.h"
#include "worker/host/ReceivedFiles.h"
#include "worker/host/WorkerProcess.h"
#include "worker/wire/WorkerLimits.h"
#include "worker/wire/WorkerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

class ExportSession {
  public:
    // stream null: into options.folder, the files received into folder (PrivateExportFolder.h); else onto
    // the stream, and folder is empty. cancel (may be null) kills the worker once cancelled.
    ExportSession(const std::string& drawingPath, const convert::OutputOptions& options, std::ostream* stream,
                  const CancelToken* cancel, LockedFolder folder);
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // Runs the worker on the drawing open at drawingFd until it ends, and makes the outcome of its end.
    void run(int drawingFd);

    // Once run: the outputs of a converted drawing published, the private folder and the store's images
    // of the drawing removed. Returns the outcome, which the session then no longer holds.
    convert::FileOutcome publish();

  private:
    // The worker's messages (WorkerProcess::MessageHandler): nothing may follow its outcome, and one
    // refused without a reason is one that makes no sense.
    bool onMessage(char type, std::string_view payload, std::string& refusal);
    // Each message as its type says, when it may come now; false (with refusal set, or not) refuses it.
    bool take(char type, std::string_view payload, std::string& refusal);
    bool takeImage(std::string_view payload, std::string& refusal);
    bool takeStreamBytes(std::string_view payload, std::string& refusal);
    bool takeFileStart(std::string_view payload, std::string& refusal);
    bool takeFileBytes(std::string_view payload, std::string& refusal);
    bool takePreviewCheck(std::string_view payload);
    bool takeFonts(std::string_view payload);
    bool takeOutcome(std::string_view payload, std::string& refusal);
    // What ReceivedFiles made of a file message.
    bool takeFileVerdict(ReceivedFiles::Verdict verdict, std::string error, std::string& refusal);
    // Stops the worker for a failure of this process's own writing, which is then the drawing's error.
    bool stopUnwritten(std::string error, std::string& refusal);

    // Turns the worker's end into the outcome. failure: WorkerProcess::run's, empty when the worker ended
    // well.
    void takeEnd(std::string failure);
    // Moves the received files of a converted drawing to their free names; the outcome fails when they
    // cannot be.
    void publishFiles();

    const std::string m_drawingPath;
    const convert::OutputOptions m_options;
    std::ostream* const m_stream;
    const CancelToken* const m_cancel;
    const std::string m_baseName;
    const WorkerLimits m_limits;
    LockedFolder m_folder;
    WorkerProcess m_process;

    std::vector<std::string> m_imageURLs; // of the images saved in the store for this drawing
    std::set<std::string> m_storeStems;   // the store's names of those images
    std::size_t m_imageCount = 0;         // the images the worker sent, saved or not
    ReceivedFiles m_files;
    std::uint64_t m_streamedBytes = 0;
    PreviewCheck m_check;
    std::vector<std::string> m_fonts;
    bool m_fontsTaken = false;
    OutcomeMessage m_result;
    bool m_resultTaken = false;  // the worker's outcome came: no message may follow it
    std::string m_ownWriteError; // a failure of this process's own writing, none of the drawing's doing

    convert::FileOutcome m_outcome;
};

} // namespace pictavo
