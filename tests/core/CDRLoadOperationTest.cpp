// Viewer conversions on the one conversion queue: order, callbacks, and where they run.
#include "core/CDRLoadOperation.h"
#include "tests/support/TestSupport.h"
#include "worker/host/WorkerProcess.h"
#include "worker/host/WorkerReader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <thread>

using namespace pictavo;

namespace {

// The programs read drawings in workers: so do these tests, unless they say otherwise.
const WorkerReader kInWorker;

// Stands in for the toolkit's main thread: runs what it is handed, one at a time, and tells each caller
// when its function is done.
class FakeMainThread {
  public:
    FakeMainThread() : m_thread([this] { loop(); }) {
        // From here on, work meant for the main thread goes to m_thread, and whoever hands it over
        // is blocked until it has run.
        setMainThreadInvoker([this](const std::function<void()>& fn) { runAndWait(fn); });
    }
    ~FakeMainThread() {
        // The invoker holds this object's address, so it is taken out before anything is torn
        // down. The tests let the queue finish first, so that no caller is still inside
        // runAndWait.
        setMainThreadInvoker({});
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    std::thread::id id() const { return m_thread.get_id(); }

  private:
    // Must not be called from m_thread itself: the loop could not reach the new task while its own
    // thread waits here. The task refers to done and fn on the caller's stack, which stay valid
    // because the caller leaves only once done is true.
    void runAndWait(const std::function<void()>& fn) {
        bool done = false;
        std::unique_lock lock(m_mutex);
        m_tasks.push_back([&] {
            fn();
            // The loop runs tasks with the mutex released, so it can be taken here; done is then
            // changed under the same lock the waiting caller checks it with.
            std::lock_guard doneLock(m_mutex);
            done = true;
            m_cv.notify_all();
        });
        m_cv.notify_all();
        // Waiting releases the mutex, which lets the loop pick up the task just queued. The loop
        // and the callers share one condition variable, hence notify_all and a condition of its
        // own for each.
        m_cv.wait(lock, [&] { return done; });
    }
    void loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            // Stopping alone does not end the loop: tasks still queued when m_stop is set are run
            // first.
            if (m_tasks.empty())
                return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The task is already off the deque and owned by this function, so others may queue
            // more while it runs. Keeping the lock would block the task when it sets done.
            lock.unlock();
            task();
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    // Declared last, so that the mutex, the condition variable, the deque and the flag exist
    // before the thread starts using them.
    std::thread m_thread;
};

// Lines are added on the thread that runs the callbacks while a test may be reading them on its
// own, so readers take the mutex as well unless the queue is idle.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

// Writes a wrong thread or a wrong converter state into the line itself. Comparing the journal
// with the expected lines then fails and shows the reason, with no expectation needed inside a
// callback.
class RecordingDocument : public CDRLoadListener {
  public:
    RecordingDocument(std::string name, Journal& journal, std::thread::id mainThread)
        : m_name(std::move(name)), m_journal(journal), m_mainThread(mainThread) {}
    void cdrLoadOperationWillStart(CDRLoadOperation& operation) override {
        // At the start the converter must already be set and must not hold any data yet.
        record("start", operation.convertor() && !operation.convertor()->svgData());
    }
    void cdrLoadOperationDidFinish(CDRLoadOperation& operation) override {
        record("finish", operation.convertor()->svgData() != nullptr);
    }
    void cdrLoadOperationDidFailWithError(const ConversionError& error) override {
        // This callback is not given the operation, so there is no converter state to check.
        record("fail " + std::to_string(error.code) + " " + error.description, true);
    }

  private:
    void record(const std::string& what, bool consistent) {
        const bool onMain = std::this_thread::get_id() == m_mainThread;
        m_journal.add(m_name + " " + what + (onMain ? "" : " (not on the main thread)") +
                      (consistent ? "" : " (converter in the wrong state)"));
    }
    std::string m_name;
    Journal& m_journal;
    std::thread::id m_mainThread;
};

// The document and the converter are set before the operation is added, because the queue may
// start it at once. The operation is returned for tests that cancel it later.
std::shared_ptr<CDRLoadOperation> queueLoad(const std::string& path,
                                            std::shared_ptr<CDRLoadListener> document) {
    auto operation = std::make_shared<CDRLoadOperation>();
    operation->setDocument(std::move(document));
    operation->setConvertor(std::make_shared<CDR2SVG>(path, &kInWorker));
    convertOperationQueue().addOperation(operation);
    return operation;
}

} // namespace

TEST(CDRLoadOperation, ConvertsOneAfterAnotherInQueueOrderReportingOnTheMainThread) {
    FakeMainThread mainThread;
    Journal journal;
    std::vector<std::string> expected;
    const auto corpus = testsupport::corpusFolder();
    const std::vector<std::pair<std::string, std::string>> drawings = {
        {"missing", "/nonexistent/a.cdr"},
        {"parse-fails",
         corpus.empty() ? "" : (corpus / "A-coldnoodles+seastone-software-pic__9a57df14de.cdr").string()},
        {"good", corpus.empty() ? "" : (corpus / "Bre-Works+Dreamy-Design__1a2b8d2c75.cdr").string()},
    };
    // Without samples two of the paths are empty and are passed over. The missing file still runs,
    // and the journal should then read "missing start", "missing fail 10 Unsupported file
    // format!".
    for (const auto& [name, path] : drawings) {
        if (path.empty())
            continue;
        queueLoad(path, std::make_shared<RecordingDocument>(name, journal, mainThread.id()));
        expected.push_back(name + " start");
        expected.push_back(name == "missing"       ? name + " fail 10 Unsupported file format!"
                           : name == "parse-fails" ? name + " fail 11 SVG Generation failed!"
                                                   : name + " finish");
    }
    convertOperationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(journal.lines, expected);
}

TEST(CDRLoadOperation, KeepsItsDocumentUntilBothCallbacksRanAndReleasesItOnTheMainThread) {
    FakeMainThread mainThread;
    Journal journal;
    // The destructor notes which thread it runs on. The flag is held through a shared pointer, so
    // the copy taken below can still be read when the document is gone.
    struct Watched : RecordingDocument {
        using RecordingDocument::RecordingDocument;
        ~Watched() override { *releasedOnMain = std::this_thread::get_id() == mainId; }
        std::thread::id mainId;
        std::shared_ptr<bool> releasedOnMain = std::make_shared<bool>(false);
    };
    auto document = std::make_shared<Watched>("doc", journal, mainThread.id());
    document->mainId = mainThread.id();
    auto releasedOnMain = document->releasedOnMain;
    std::weak_ptr<Watched> watch = document;
    // Moving the document gives up the test's own reference; had it kept one, the document could
    // not expire while the queue works.
    queueLoad("/nonexistent/a.cdr", std::move(document));
    convertOperationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(*releasedOnMain);
    // One line for the start and one for the failure: the document was still there for both.
    EXPECT_EQ(journal.lines.size(), 2u);
}

TEST(CDRLoadOperation, TheQueueIsOneObjectRunningOneOperationAtATime) {
    EXPECT_EQ(&convertOperationQueue(), &convertOperationQueue());
    // The probes point at these two counters on the stack, so the test must not return before the
    // queue is empty.
    std::atomic<int> running{0}, most{0};
    struct Probe : Operation {
        std::atomic<int>* running;
        std::atomic<int>* most;
        void main() override {
            const int now = ++*running;
            int seen = most->load();
            // Raises most to now unless it is already as high. A failed exchange reloads seen, so
            // the loop ends as soon as another probe has stored an equal or larger value. Two
            // probes overlapping would make now 2 and leave most at 2.
            while (now > seen && !most->compare_exchange_weak(seen, now)) {
            }
            // The pause gives a second operation, if the queue allowed one, time to overlap with
            // this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --*running;
        }
    };
    for (int i = 0; i < 4; ++i) {
        auto probe = std::make_shared<Probe>();
        probe->running = &running;
        probe->most = &most;
        convertOperationQueue().addOperation(probe);
    }
    convertOperationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(most.load(), 1);
}

// A cancelled conversion, running or still waiting, ends at once and tells its document so (after its
// start, as ever); the queue goes on with the next drawing.
TEST(CDRLoadOperation, CancelledConversionsEndAtOnceAndTheNextOneRuns) {
    FakeMainThread mainThread;
    Journal journal;
    testsupport::ScratchFolder folder;
    // The hook hangs the worker of both before it reads; the time limit is far off.
    for (const char* name : {"running.cdr", "waiting.cdr"})
        testsupport::writeFile(folder / name, std::string(64, 'x'));
    ::setenv("PICTAVO_WORKER_TEST_HOOK", "hang:running.cdr", 1);
    // The default limits hold for the whole process, so they are put back at the end for the tests
    // that follow.
    const WorkerLimits saved = WorkerProcess::defaultLimits();
    WorkerLimits limits;
    limits.seconds = 120;
    WorkerProcess::setDefaultLimits(limits);

    queueLoad((folder / "running.cdr").string(),
              std::make_shared<RecordingDocument>("running", journal, mainThread.id()));
    const auto waiting = queueLoad((folder / "waiting.cdr").string(),
                                   std::make_shared<RecordingDocument>("waiting", journal, mainThread.id()));
    const auto started = [&] {
        std::lock_guard lock(journal.mutex);
        return !journal.lines.empty();
    };
    // The first conversion must have reported its start before anything is cancelled, or both
    // would merely be waiting. The deadline keeps the test from hanging if that start never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!started() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The document of the waiting one cancels it through its token; the rest go as at the application's end.
    waiting->cancelToken()->cancel();
    convertOperationQueue().cancelAllOperations();
    // Added after the cancelling, so it is not touched by it and shows that the queue still takes
    // work.
    queueLoad("/nonexistent/next.cdr", std::make_shared<RecordingDocument>("next", journal, mainThread.id()));
    // Twenty seconds is far below the worker's limit of 120, so a hung worker that was not stopped
    // by the cancelling makes this wait fail instead of being ended by its own limit.
    EXPECT_TRUE(convertOperationQueue().waitUntilAllOperationsAreFinished(std::chrono::steady_clock::now() +
                                                                          std::chrono::seconds(20)));
    ::unsetenv("PICTAVO_WORKER_TEST_HOOK");
    WorkerProcess::setDefaultLimits(saved);
    const std::string cancelled = " fail 3072 The conversion was cancelled";
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"running start", "running" + cancelled,
                                                       "waiting start", "waiting" + cancelled, "next start",
                                                       "next fail 10 Unsupported file format!"}));
}
