// Batch conversions in worker processes: a worker that crashes, hangs or runs out of memory fails its
// own drawing and the run goes on; the files written are those an export in this process writes.
#include "batch/ConversionRun.h"
#include "batch/JobList.h"
#include "convert/FileConversion.h"
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"
#include "worker/host/WorkerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

using namespace pictavo;
using namespace pictavo::batch;
using namespace pictavo::convert;
using testsupport::convertFile;
namespace fs = std::filesystem;

namespace {

// Two tests put corpus drawings through workers. The first runs a batch of three, makes the middle
// one fail through an environment variable, and reads the result from the job list and from the
// errors the callback collects. The second exports one drawing in four formats, here and in a
// worker, compares names and contents with the random parts masked, then exports again into the
// same folder to see the names move on. The default limits and the hook variable belong to the
// whole process, so the first test undoes both.
#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

const char* const kSmall = "sk1project+uniconvertor__c23e98e773.cdr";
const char* const kWithImages = "lmncafe+greenstar__4bbe1ccc11.cdr";
const char* const kOther = "AnatolSalau+ConsoleSvgGenerator__4255e6e568.cdr";

// The variable is set for the object's lifetime and removed by the destructor whichever hook set
// it, so two of these must not overlap.
class TestHook {
  public:
    explicit TestHook(const std::string& hook) { ::setenv("PICTAVO_WORKER_TEST_HOOK", hook.c_str(), 1); }
    ~TestHook() { ::unsetenv("PICTAVO_WORKER_TEST_HOOK"); }
};

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Image files are named after the store's random names: the same output has other names each time.
std::string withoutRandomNames(std::string text) {
    // An x stands for one hex digit of either case, a dash for itself.
    static const std::string shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    // Adding to i, rather than subtracting from the text's size, keeps a text shorter than the 36
    // characters from wrapping round: the loop then makes no pass. The size is read anew each time
    // because a replacement shortens the text by 25.
    for (std::size_t i = 0; i + shape.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t j = 0; j < shape.size() && match; ++j)
            match = shape[j] == '-' ? text[i + j] == '-' : isHex(text[i + j]);
        if (match)
            text.replace(i, shape.size(), "RANDOM-NAME");
    }
    return text;
}

// Names that differ only in their random part become one entry, so the set does not show how many
// files there are; OutputsAsInProcess compares the counts of otherFiles besides.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(withoutRandomNames(entry.path().filename().string()));
    return names;
}

} // namespace

TEST(WorkerRun, FailedWorkersFailTheirDrawingOnly) {
    // GTEST_SKIP returns from the function it stands in, so the macro has to be expanded in the
    // test body itself.
    REQUIRE_CORPUS();
    testsupport::ScratchFolder out;
    const fs::path corpus = testsupport::corpusFolder();
    // Put back after the loop, whose checks are all EXPECTs: an ASSERT in there would return early
    // and leave the small limits to later tests.
    const WorkerLimits saved = WorkerProcess::defaultLimits();
    const std::map<std::string, std::string> cases = {
        {"crash", "The drawing could not be read: the reader stopped unexpectedly (signal 11)"},
        {"hang", "The drawing could not be read: took longer than 3 s"},
        {"memory", "The drawing could not be read: more than 1 GiB of memory"},
    };
    for (const auto& [hook, message] : cases) {
        SCOPED_TRACE(hook);
        // The expected messages quote these limits, 3 s and 1 << 30 bytes, which is 1 GiB: change
        // one and the other must follow.
        WorkerLimits limits;
        limits.seconds = hook == "hang" ? 3 : 60; // filling a GiB may take seconds on a busy machine
        limits.memoryBytes = std::uint64_t(1) << 30;
        WorkerProcess::setDefaultLimits(limits);
        // The hook names one file, as in crash:sk1project+uniconvertor__c23e98e773.cdr, so the
        // drawings before and after it in the list must still come out as Done.
        const TestHook scopedHook(hook + ":" + kSmall);
        JobList jobs;
        std::vector<BatchItemPtr> items{std::make_shared<BatchItem>((corpus / kOther).string()),
                                        std::make_shared<BatchItem>((corpus / kSmall).string()),
                                        std::make_shared<BatchItem>((corpus / kWithImages).string())};
        jobs.append(items);
        std::mutex mutex;
        std::map<std::string, std::string> errors;
        OutputOptions options;
        options.folder = out.path().string();
        options.format = OutputFormat::PDF;
        ConversionRun run(
            jobs, testsupport::inWorkers(), [&] { return std::optional<OutputOptions>(options); },
            [&](const BatchItemPtr& item, BatchStatus, const FileOutcome* outcome) {
                // A report may come without an outcome, and then there is no error text to keep.
                if (outcome) {
                    std::lock_guard lock(mutex);
                    errors[item->path] = outcome->error;
                }
            });
        run.run(2);
        EXPECT_EQ(jobs.status(items[0]), BatchStatus::Done);
        EXPECT_EQ(jobs.status(items[1]), BatchStatus::Error);
        EXPECT_EQ(jobs.status(items[2]), BatchStatus::Done);
        // Had no outcome been reported for this item, the lookup would give an empty string and
        // the comparison would fail.
        EXPECT_EQ(errors[items[1]->path], message);
    }
    WorkerProcess::setDefaultLimits(saved);
    // Only finished outputs: no private folders of the workers are left behind.
    for (const auto& entry : fs::directory_iterator(out.path()))
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
}

// SVG with its images and page files, XHTML, PNG and PDF: the same files and bytes as in this process.
TEST(WorkerRun, OutputsAsInProcess) {
    REQUIRE_CORPUS();
    const fs::path drawing = testsupport::corpusFolder() / kWithImages;
    for (OutputFormat format :
         {OutputFormat::SVG, OutputFormat::XHTML, OutputFormat::PNG, OutputFormat::PDF}) {
        SCOPED_TRACE(static_cast<int>(format));
        // A folder each, so that neither first export finds its name taken and the file names can
        // be compared directly.
        testsupport::ScratchFolder here, there;
        OutputOptions options;
        options.format = format;
        options.svgPages = true;
        options.dpi = 24;
        options.folder = here.path().string();
        const FileOutcome inProcess = testsupport::inThisProcess().convertFile(drawing.string(), options);
        options.folder = there.path().string();
        const FileOutcome inWorker = convertFile(drawing.string(), options);
        ASSERT_TRUE(inProcess.converted) << inProcess.error;
        ASSERT_TRUE(inWorker.converted) << inWorker.error;
        EXPECT_EQ(inWorker.pages, inProcess.pages);
        EXPECT_EQ(fs::path(inWorker.output).filename(), fs::path(inProcess.output).filename());
        EXPECT_EQ(inWorker.otherFiles.size(), inProcess.otherFiles.size());
        // This has to come before the second export, which adds files to one folder only.
        EXPECT_EQ(namesIn(there.path()), namesIn(here.path()));
        EXPECT_TRUE(withoutRandomNames(testsupport::readFile(inWorker.output)) ==
                    withoutRandomNames(testsupport::readFile(inProcess.output)));
        // Published under the next free name when the first is taken, as in this process.
        const FileOutcome again = convertFile(drawing.string(), options);
        ASSERT_TRUE(again.converted) << again.error;
        EXPECT_NE(again.output, inWorker.output);
        // The drawing's own stem holds no _1, so finding one shows the number that was added.
        EXPECT_NE(fs::path(again.output).stem().string().find("_1"), std::string::npos) << again.output;
        if (format == OutputFormat::SVG) {
            // Its images too, named after it, and its texts refer to them by those names.
            const std::string stem = fs::path(again.output).stem().string();
            ASSERT_FALSE(again.otherFiles.empty());
            for (const auto& file : again.otherFiles)
                EXPECT_TRUE(fs::path(file).filename().string().starts_with(stem + "-")) << file;
            const std::string text = testsupport::readFile(again.output);
            static constexpr std::string_view kHref = "xlink:href=\"";
            std::size_t images = 0;
            for (auto at = text.find(kHref); at != std::string::npos; at = text.find(kHref, at)) {
                // Moving past the opening quote gives the start of the value and also makes the
                // next search go forward.
                at += kHref.size();
                std::string reference = text.substr(at, text.find('"', at) - at);
                // Percent escapes are decoded in place, three characters to one: %2B becomes a
                // plus sign, which this drawing's stem contains. The search resumes after the
                // decoded character, so %2541 ends as %41 and is not decoded twice.
                for (auto percent = reference.find('%'); percent != std::string::npos;
                     percent = reference.find('%', percent + 1))
                    reference.replace(percent, 3, 1,
                                      char(std::stoi(reference.substr(percent + 1, 2), nullptr, 16)));
                // A reference within the document names no file.
                if (reference.starts_with("#"))
                    continue;
                ++images;
                EXPECT_TRUE(reference.starts_with(stem + "-")) << reference;
                EXPECT_TRUE(fs::exists(there.path() / reference)) << reference;
            }
            // Without this the test would pass on a text in which the loop found no image at all.
            EXPECT_GT(images, 0u);
        }
    }
}
