// The batch window's queue over real drawings: settings read at each item's turn, stop and start,
// runs queued back to back.
#include "batch/BatchQueue.h"
#include "batch/BatchTexts.h"
#include "settings/OutputFolderSettings.h"
#include "settings/OutputSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"
#include "worker/host/WorkerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace pictavo;
using namespace pictavo::batch;
using namespace pictavo::convert;
namespace fs = std::filesystem;

namespace {

// A small drawing that converts; the tests skip without the corpus.
fs::path smallDrawing() {
    const fs::path corpus = testsupport::corpusFolder();
    // The empty path is the sign to skip; callers test it before they build a fixture.
    return corpus.empty() ? fs::path() : corpus / "sk1project+uniconvertor__c23e98e773.cdr";
}

// Lists entries of every kind without entering subfolders, so a worker's private folder counts as
// well as a finished drawing.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A queue on a store of its own whose output folder is a scratch folder. onChange runs on the queue's
// thread at every status change, before the next item is taken.
struct QueueFixture {
    using OnChange = std::function<void(const BatchItemPtr&, BatchStatus)>;
    explicit QueueFixture(OnChange change = {})
        : store((scratch / "settings.plist").string()), onChange(std::move(change)),
          queue(store, testsupport::inWorkers(), [this](const BatchItemPtr& item) {
              // The handler gets only the item, so it asks the job list for the status that the
              // item has now.
              const BatchStatus status = queue.jobs().status(item);
              {
                  // The lock covers the count alone and is released before onChange runs, so a
                  // callback that calls back into the queue does not hold it.
                  std::lock_guard lock(mutex);
                  if (status == BatchStatus::Converting)
                      ++conversions[item.get()];
              }
              if (onChange)
                  onChange(item, status);
          }) {
        // The folder must exist before it is chosen: outputOptions gives nothing for a folder that
        // is gone, and items would then fail.
        fs::create_directory(out);
        settings::OutputFolderSettings::choose(store, out.string());
    }
    // Makes count separate items for the same path and appends them together. Nothing converts
    // until the test calls runBatchConverter.
    std::vector<BatchItemPtr> add(int count, const fs::path& drawing) {
        std::vector<BatchItemPtr> items;
        for (int i = 0; i < count; ++i)
            items.push_back(std::make_shared<BatchItem>(drawing.string()));
        queue.jobs().append(items);
        return items;
    }
    // Statuses in list order, so a test can compare the whole list at once.
    std::vector<BatchStatus> statuses() const {
        std::vector<BatchStatus> result;
        for (const auto& item : queue.jobs().items())
            result.push_back(queue.jobs().status(item));
        return result;
    }

    // The order of these members matters. The store needs the scratch folder's path, and the
    // queue's handler uses onChange, mutex and conversions. With the queue last, it is built after
    // them and destroyed before them.
    testsupport::ScratchFolder scratch;
    fs::path out = scratch / "Out";
    settings::UserDefaults store;
    OnChange onChange;
    std::mutex mutex;
    // Keyed by the item's address, not its path, because the tests queue the same drawing several
    // times.
    std::map<const BatchItem*, int> conversions;
    BatchQueue queue;
};

// Short names so that an expected list reads as a row, such as S, W, W.
constexpr auto W = BatchStatus::Waiting, D = BatchStatus::Done, E = BatchStatus::Error,
               S = BatchStatus::Stopped;

} // namespace

TEST(BatchQueue, TwoIntakesInARowConvertEachItemOnceUnderFreeNames) {
    if (smallDrawing().empty())
        GTEST_SKIP() << "corpus folder not found";
    QueueFixture f;
    f.add(2, smallDrawing());
    // The second intake follows without a wait, so it may arrive while the first run is still
    // busy. Each item must still be taken once, and the three equal base names must end as the
    // plain name, _1 and _2.
    f.queue.runBatchConverter();
    f.add(1, smallDrawing());
    f.queue.runBatchConverter();
    // Nothing converts after this returns, which is why the statuses and counts below can be read
    // without the fixture's mutex.
    f.queue.waitUntilIdle();
    EXPECT_EQ(f.statuses(), (std::vector{D, D, D}));
    EXPECT_EQ(f.queue.jobs().convertedCount(), 3);
    for (const auto& [item, count] : f.conversions)
        EXPECT_EQ(count, 1) << item->path;
    const std::string base = "sk1project+uniconvertor__c23e98e773";
    const auto names = filesIn(f.out);
    for (const auto& name : {base + ".svg", base + "_1.svg", base + "_2.svg"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(BatchQueue, SettingsChangedDuringARunGovernTheNextItem) {
    if (smallDrawing().empty())
        GTEST_SKIP() << "corpus folder not found";
    // The first item done: PDF from now on. The second done: the output folder's bookmark is removed.
    int finished = 0;
    // The callback is built before the fixture and its store exist, so it reaches the store
    // through this pointer. It is filled in before the run starts, and no status changes earlier.
    settings::UserDefaults* store = nullptr;
    QueueFixture f([&](const BatchItemPtr&, BatchStatus status) {
        if (status != BatchStatus::Done && status != BatchStatus::Error)
            return;
        // Traced over four items: the first is written as SVG, and its end switches the format.
        // The second is written as PDF, and its end removes the bookmark. The third and fourth
        // then find no output folder and end as Error.
        if (++finished == 1)
            store->setInteger(settings::kFormat, settings::kFormatPDF);
        else if (finished == 2)
            store->removeObject(settings::kBookmark);
    });
    store = &f.store;
    f.add(4, smallDrawing());
    f.queue.runBatchConverter();
    f.queue.waitUntilIdle();
    EXPECT_EQ(f.statuses(), (std::vector{D, D, E, E}));
    const std::string base = "sk1project+uniconvertor__c23e98e773";
    const auto names = filesIn(f.out);
    EXPECT_TRUE(names.count(base + ".svg"));
    EXPECT_TRUE(names.count(base + ".pdf"));
    EXPECT_FALSE(names.count(base + "_1.pdf")) << "nothing is written once the folder is gone";
}

TEST(BatchQueue, StopGivesUpTheDrawingConvertingAndLeavesTheRestWaiting) {
    if (smallDrawing().empty())
        GTEST_SKIP() << "corpus folder not found";
    BatchQueue* queue = nullptr;
    bool stopped = false;
    QueueFixture f([&](const BatchItemPtr&, BatchStatus status) {
        // Stop is called from the queue's own thread, just as the first item turns to Converting,
        // so the stop must not wait for that thread. The flag limits this to one stop; without it
        // the second run would be stopped too.
        if (status == BatchStatus::Converting && !stopped) {
            stopped = true;
            queue->stop();
        }
    });
    queue = &f.queue;
    f.add(3, smallDrawing());
    f.queue.runBatchConverter();
    f.queue.waitUntilIdle();
    EXPECT_EQ(f.statuses(), (std::vector{S, W, W}));
    // A stopped item counts neither as pending nor as converted.
    EXPECT_EQ(f.queue.jobs().pendingCount(), 2u);
    EXPECT_EQ(f.queue.jobs().convertedCount(), 0);
    EXPECT_TRUE(f.queue.isStopped());
    EXPECT_TRUE(filesIn(f.out).empty()) << "nothing of the stopped drawing is left";

    // Start goes on with the others; the stopped one stays stopped, as a failed one stays failed.
    f.queue.runBatchConverter();
    f.queue.waitUntilIdle();
    EXPECT_EQ(f.statuses(), (std::vector{S, D, D}));
    // The first item was counted when it turned to Converting, before it was stopped, and is not
    // taken again. The other two are counted in the second run.
    for (const auto& [item, count] : f.conversions)
        EXPECT_EQ(count, 1);
}

// Stop while a worker hangs: the drawing ends within a second as Stopped, not Error, its worker is gone
// and nothing of it is left in the output folder; the next one stays Waiting.
TEST(BatchQueue, StopEndsAHungConversionAtOnce) {
    testsupport::ScratchFolder drawings;
    const fs::path hung = drawings / "hang.cdr";
    testsupport::writeFile(hung, std::string(64, 'x')); // the hook hangs its worker before it reads
    ::setenv("PICTAVO_WORKER_TEST_HOOK", "hang:hang.cdr", 1);
    WorkerLimits limits;
    // Far above the one second allowed below, so it is Stop that ends the worker and not this time
    // limit.
    limits.seconds = 60;
    // The default limits are shared by the whole process, so the old ones are kept and put back
    // for later tests.
    const WorkerLimits saved = WorkerProcess::defaultLimits();
    WorkerProcess::setDefaultLimits(limits);
    {
        // The inner block destroys the fixture, and its queue with it, before the limits and the
        // hook are reset.
        QueueFixture f;
        f.add(2, hung);
        f.queue.runBatchConverter();
        // Checks every 5 milliseconds until the condition holds or the time is up. The last check
        // after the loop gives a condition that came true during the final sleep its due.
        const auto waitUntil = [](const std::function<bool()>& condition, std::chrono::milliseconds limit) {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (!condition() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return condition();
        };
        // Its worker hangs in its sandbox, with its private folder in the output folder.
        std::vector<int> workers;
        // The condition also stores the process ids it finds, which the check after Stop needs.
        ASSERT_TRUE(waitUntil([&] { return !(workers = testsupport::sandboxedWorkers()).empty(); },
                              std::chrono::seconds(30)));
        EXPECT_EQ(filesIn(f.out).size(), 1u);
        f.queue.stop();
        EXPECT_TRUE(waitUntil([&] { return !f.queue.isRunning(); }, std::chrono::seconds(1)))
            << "still converting a second after Stop";
        EXPECT_EQ(f.statuses(), (std::vector{S, W}));
        // A process that has ended keeps its entry in /proc until it is reaped, so this waits for
        // the reaping and not just for the kill.
        for (const int pid : workers) // reaped by us or by its fork server
            EXPECT_TRUE(waitUntil([&] { return !fs::exists("/proc/" + std::to_string(pid)); },
                                  std::chrono::seconds(5)));
        EXPECT_TRUE(filesIn(f.out).empty());
    }
    WorkerProcess::setDefaultLimits(saved);
    ::unsetenv("PICTAVO_WORKER_TEST_HOOK");
}

TEST(BatchQueue, OutputOptionsFollowTheStore) {
    testsupport::ScratchFolder scratch;
    settings::UserDefaults store((scratch / "settings.plist").string());
    EXPECT_EQ(BatchQueue::outputOptions(store), std::nullopt) << "no bookmark, no folder";
    const fs::path out = scratch / "Out";
    fs::create_directory(out);
    settings::OutputFolderSettings::choose(store, out.string());
    // The stored numbers 0 to 3 each select a format; 4 and -1 lie on either side of that range
    // and fall back to SVG.
    const struct {
        std::int64_t stored;
        OutputFormat format;
    } cases[] = {{0, OutputFormat::SVG},  {1, OutputFormat::PDF}, {2, OutputFormat::PNG},
                 {3, OutputFormat::Text}, {4, OutputFormat::SVG}, {-1, OutputFormat::SVG}};
    for (const auto& c : cases) {
        store.setInteger(settings::kFormat, c.stored);
        const auto options = BatchQueue::outputOptions(store);
        ASSERT_TRUE(options);
        EXPECT_EQ(options->folder, out.string());
        EXPECT_EQ(options->format, c.format) << c.stored;
    }

    // The framing chosen in a settings window reaches the run's options; anything unknown is content.
    const struct {
        // No value means the key is left unwritten. That row has to come first, because each later
        // row leaves its number in the store.
        std::optional<std::int64_t> stored;
        Framing framing;
    } areas[] = {
        {std::nullopt, Framing::Content}, {1, Framing::Page}, {0, Framing::Content}, {5, Framing::Content}};
    for (const auto& c : areas) {
        if (c.stored)
            store.setInteger(settings::kOutputArea, *c.stored);
        const auto options = BatchQueue::outputOptions(store);
        ASSERT_TRUE(options);
        EXPECT_EQ(options->framing, c.framing) << c.stored.value_or(-1);
    }
    // The table above ended with 5 stored, which reads as Content, so Page can only come from the
    // sheet's choice.
    settings::OutputSettings sheet(store, settings::OutputSettings::Form::Sheet);
    sheet.selectFraming(Framing::Page);
    EXPECT_EQ(BatchQueue::outputOptions(store)->framing, Framing::Page);

    // The bookmark is still stored here; the folder's absence alone must be enough to give no
    // options.
    fs::remove(out);
    EXPECT_EQ(BatchQueue::outputOptions(store), std::nullopt) << "the folder is gone";
}

TEST(BatchTexts, StatusLineAndTotals) {
    EXPECT_EQ(filesAddedText(1), "1 file added");
    EXPECT_EQ(filesAddedText(3), "3 files added");
    EXPECT_EQ(filesConvertedText(1), "1 file converted");
    EXPECT_EQ(filesConvertedText(0), "0 files converted");
    EXPECT_EQ(filesConvertedText(2), "2 files converted");
    for (long long total : {50, 150, 400, 600, 800, 1000})
        EXPECT_TRUE(isRatingThreshold(total)) << total;
    // Only the exact totals count: 49 and 51 miss 50, and 1200 shows that multiples beyond 1000 do
    // not follow on.
    for (long long total : {0, 49, 51, 1001, 1200, -50})
        EXPECT_FALSE(isRatingThreshold(total)) << total;

    testsupport::ScratchFolder scratch;
    settings::UserDefaults store((scratch / "settings.plist").string());
    // Registers no defaults, so the total has no value at all when it is first raised.
    store.registerDefaults({});
    EXPECT_EQ(raiseTotalFile(store, 2), 2) << "a missing total counts from 0";
    // This is the largest signed 32-bit number, so raising it by 1 wraps round to the smallest.
    store.setInteger(settings::kTotalFile, 2147483647);
    EXPECT_EQ(raiseTotalFile(store, 1), -2147483648) << "signed 32-bit, as stored";
    clearTotalFile(store);
    EXPECT_EQ(totalFileText(store), "0");
}
