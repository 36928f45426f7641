/*
 * Runs the batch window's conversions one after another on the operation queue's thread. Each
 * runBatchConverter queues a RunOperation, whose runOnce builds a ConversionRun over the shared
 * job list and reads the settings afresh for each item. A stop travels two ways: m_stopped keeps
 * further items from being taken, and m_run lets stop() cancel the drawing under way.
 */
#include "batch/BatchQueue.h"

#include "base/Log.h"
#include "settings/FolderBookmark.h"
#include "settings/OutputFolderSettings.h"
#include "settings/OutputSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"

namespace pictavo::batch {

class BatchQueue::RunOperation : public Operation {
  public:
    explicit RunOperation(BatchQueue& queue) : m_queue(queue) {}
    void main() override { m_queue.runOnce(); }

  private:
    BatchQueue& m_queue;
};

BatchQueue::BatchQueue(settings::UserDefaults& store, const convert::FileConverter& converter,
                       Refresh refresh)
    : m_store(store), m_converter(converter), m_refresh(std::move(refresh)) {}

// The wait must come before the members go, since a run uses them through references. Runs still
// queued see m_stopped and end without taking an item.
BatchQueue::~BatchQueue() {
    stop();
    m_queue.waitUntilAllOperationsAreFinished();
}

// Lifting the flag does not revive a run already cancelled: its own token stays set, and the run
// queued here takes up the Waiting items.
void BatchQueue::runBatchConverter() {
    m_stopped = false;
    m_queue.addOperation(std::make_shared<RunOperation>(*this));
}

void BatchQueue::stop() {
    // Set before the lock is taken, so that a run not yet entered in m_run still finds the stop
    // when it asks before its first item.
    m_stopped = true;
    std::lock_guard lock(m_runMutex);
    if (m_run)
        m_run->cancel();
}

std::optional<convert::OutputOptions> BatchQueue::outputOptions(const settings::UserDefaults& store) {
    const auto folder = settings::OutputFolderSettings::resolve(store);
    if (!folder)
        return std::nullopt;
    convert::OutputOptions options;
    options.folder = *folder;
    switch (store.integerForKey(settings::kFormat)) {
    case settings::kFormatPDF:
        options.format = convert::OutputFormat::PDF;
        break;
    case settings::kFormatPNG:
        options.format = convert::OutputFormat::PNG;
        break;
    case settings::kFormatText:
        options.format = convert::OutputFormat::Text;
        break;
    default:
        options.format = convert::OutputFormat::SVG;
        break;
    }
    options.framing = settings::OutputSettings::storedFraming(store);
    return options;
}

void BatchQueue::runOnce() {
    ConversionRun run(
        m_jobs, m_converter,
        [this]() -> std::optional<convert::OutputOptions> {
            auto options = outputOptions(m_store);
            if (!options)
                return std::nullopt;
            // Access is held from here until the item's output is written or it fails.
            logLine("Start Access");
            settings::FolderBookmark::startAccessing(options->folder);
            logLine("Bookmark : %s", options->folder.c_str());
            // Kept so that access is later given up for this same folder, even if the setting
            // changes during the conversion.
            m_accessedFolder = options->folder;
            m_accessedFormat = options->format;
            return options;
        },
        [this](const BatchItemPtr& item, BatchStatus status, const convert::FileOutcome*) {
            // Converting is reported before the options are read, so no access is held then. An
            // item that got no options has none to give up either.
            if (status != BatchStatus::Converting && m_accessedFolder) {
                if (status == BatchStatus::Done)
                    logLine("Stop Access - writing %s",
                            m_accessedFormat == convert::OutputFormat::PDF    ? "PDF"
                            : m_accessedFormat == convert::OutputFormat::PNG  ? "PNG"
                            : m_accessedFormat == convert::OutputFormat::Text ? "Text"
                                                                              : "SVG");
                settings::FolderBookmark::stopAccessing(*m_accessedFolder);
                m_accessedFolder.reset();
            }
            if (m_refresh)
                m_refresh(item);
        },
        [this] { return m_stopped.load(); });
    {
        std::lock_guard lock(m_runMutex);
        m_run = &run;
    }
    // With one worker the run stays on this thread, so both callbacks can use m_accessedFolder and
    // m_accessedFormat without a lock.
    run.run(1);
    // run lives on this stack: m_run is cleared under the lock before run is destroyed, so stop()
    // cannot reach a dead object.
    std::lock_guard lock(m_runMutex);
    m_run = nullptr;
}

} // namespace pictavo::batch
