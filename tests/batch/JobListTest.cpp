/*
 * Items pass through a JobList from Waiting to a final status, first by direct calls and then
 * through a ConversionRun. The run asks one callback for the output options and reports status
 * changes to another. The list's counts must follow each change, and an item must not be taken
 * twice, even when more arrive during the run. The run tests use drawings that are missing or have
 * no output folder, so their items end as Error.
 */
#include "batch/JobList.h"
#include "batch/ConversionRun.h"
#include "tests/support/Converters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace pictavo::batch;
using namespace pictavo::convert;

namespace {
// Each path becomes an item of its own, even when two are equal; the list tests use the paths only
// as labels.
std::vector<BatchItemPtr> makeItems(std::initializer_list<const char*> paths) {
    std::vector<BatchItemPtr> items;
    for (const char* p : paths)
        items.push_back(std::make_shared<BatchItem>(p));
    return items;
}
} // namespace

TEST(JobList, StatusTexts) {
    EXPECT_STREQ(statusText(BatchStatus::Waiting), "Waiting...");
    EXPECT_STREQ(statusText(BatchStatus::Converting), "Converting...");
    EXPECT_STREQ(statusText(BatchStatus::Done), "Done");
    EXPECT_STREQ(statusText(BatchStatus::Error), "Error");
    EXPECT_STREQ(statusText(BatchStatus::Stopped), "Stopped");
    // 7 is none of the statuses, and gives an empty text rather than a null pointer.
    EXPECT_STREQ(statusText(static_cast<BatchStatus>(7)), "");
}

TEST(JobList, RemovingFinishedItemsKeepsCountInStep) {
    JobList list;
    auto items = makeItems({"A", "B", "C", "A2", "A3", "D"});
    list.append(items);
    // A done, B failed, C still waiting, then two done items for the same path, and D stopped.
    list.finish(items[0], BatchStatus::Done);
    list.finish(items[1], BatchStatus::Error);
    list.finish(items[3], BatchStatus::Done);
    list.finish(items[4], BatchStatus::Done);
    list.finish(items[5], BatchStatus::Stopped);
    EXPECT_EQ(list.pendingCount(), 1u);
    // Only the three Done items count as converted; the failed and the stopped one do not.
    EXPECT_EQ(list.convertedCount(), 3);
    // Takes away Done, Error and Stopped items alike and leaves C. The count falls from 3 to 0
    // because the items it counted are gone.
    list.removeFinished();
    ASSERT_EQ(list.items(), std::vector<BatchItemPtr>{items[2]});
    EXPECT_EQ(list.convertedCount(), 0);
    EXPECT_EQ(list.status(items[2]), BatchStatus::Waiting);
}

TEST(JobList, TakesWaitingItemsInOrderOnce) {
    JobList list;
    auto items = makeItems({"A", "B"});
    list.append(items);
    // Taking an item also marks it Converting, so the next call passes over it. Once none is
    // waiting, the result is null.
    EXPECT_EQ(list.takeNextWaiting(), items[0]);
    EXPECT_EQ(list.status(items[0]), BatchStatus::Converting);
    EXPECT_EQ(list.takeNextWaiting(), items[1]);
    EXPECT_EQ(list.takeNextWaiting(), nullptr);
}

TEST(ConversionRun, ItemsAddedDuringARunAreConvertedOnceEach) {
    JobList list;
    list.append(makeItems({"/nonexistent/one.cdr", "/nonexistent/two.cdr"}));
    std::mutex mutex;
    std::map<const BatchItem*, int> conversions;
    // The exchange returns the old value and sets the flag in one step, so just one turn adds the
    // two drawings, even if turns overlap.
    std::atomic<bool> added{false};
    ConversionRun run(
        list, testsupport::inWorkers(),
        [&]() -> std::optional<OutputOptions> {
            // The first item's turn drops two more drawings, one of them a duplicate path.
            if (!added.exchange(true))
                list.append(makeItems({"/nonexistent/one.cdr", "/nonexistent/three.cdr"}));
            return OutputOptions{"/nonexistent-folder"};
        },
        [&](const BatchItemPtr& item, BatchStatus status, const FileOutcome*) {
            if (status == BatchStatus::Converting) {
                std::lock_guard lock(mutex);
                ++conversions[item.get()];
            }
        });
    // Must not return before the two added items are finished too: the list is read right after
    // it, and all four must have failed.
    run.run(2);
    ASSERT_EQ(list.size(), 4u);
    for (const auto& item : list.items()) {
        // Counted by item, so the two entries for one.cdr must each show 1 rather than share a 2.
        EXPECT_EQ(conversions[item.get()], 1) << item->path;
        EXPECT_EQ(list.status(item), BatchStatus::Error);
    }
}

TEST(ConversionRun, NoOutputFolderFailsEachItem) {
    JobList list;
    list.append(makeItems({"a.cdr", "b.cdr"}));
    std::vector<std::string> errors;
    ConversionRun run(
        list, testsupport::inWorkers(), [] { return std::optional<OutputOptions>(); },
        [&](const BatchItemPtr&, BatchStatus status, const FileOutcome* outcome) {
            // Reports without an outcome are passed over. Two errors for two items mean that each
            // item brings its outcome exactly once.
            if (outcome) {
                EXPECT_EQ(status, BatchStatus::Error);
                errors.push_back(outcome->error);
            }
        });
    run.run(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"No output folder is set", "No output folder is set"}));
    EXPECT_EQ(list.convertedCount(), 0);
}
