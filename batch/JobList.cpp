/*
 * Hands queued drawings to workers and counts what became of them. An item moves from Waiting to
 * Converting in takeNextWaiting, and finish gives it its closing status. The mutex is not
 * recursive and each method locks it on entry, so none of them may call another.
 */
#include "batch/JobList.h"

#include <algorithm>

namespace pictavo::batch {

void JobList::append(const std::vector<BatchItemPtr>& items) {
    std::lock_guard lock(m_mutex);
    m_items.insert(m_items.end(), items.begin(), items.end());
}

void JobList::removeFinished() {
    std::lock_guard lock(m_mutex);
    // The predicate runs once per item, which the count relies on: Done, Waiting, Error, Done with
    // a count of 2 leaves Waiting and 0.
    std::erase_if(m_items, [this](const BatchItemPtr& item) {
        if (item->m_status == BatchStatus::Done) {
            --m_convertedCount;
            return true;
        }
        return item->m_status == BatchStatus::Error || item->m_status == BatchStatus::Stopped;
    });
}

BatchItemPtr JobList::takeNextWaiting() {
    std::lock_guard lock(m_mutex);
    for (const auto& item : m_items)
        if (item->m_status == BatchStatus::Waiting) {
            // Marked under the same lock that found it, so two workers cannot take one item.
            item->m_status = BatchStatus::Converting;
            return item;
        }
    return nullptr;
}

void JobList::finish(const BatchItemPtr& item, BatchStatus status, const PreviewCheck& check) {
    std::lock_guard lock(m_mutex);
    item->m_status = status;
    item->m_previewCheck = status == BatchStatus::Done ? check : PreviewCheck{};
    // Finishing an item as Done twice would count it twice.
    if (status == BatchStatus::Done)
        ++m_convertedCount;
}

BatchStatus JobList::status(const BatchItemPtr& item) const {
    std::lock_guard lock(m_mutex);
    return item->m_status;
}

std::vector<BatchItemPtr> JobList::items() const {
    std::lock_guard lock(m_mutex);
    // Copies the pointers, not the items, whose status can still change.
    return m_items;
}

std::size_t JobList::size() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

std::size_t JobList::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return std::count_if(m_items.begin(), m_items.end(), [](const BatchItemPtr& item) {
        return item->m_status == BatchStatus::Waiting || item->m_status == BatchStatus::Converting;
    });
}

int JobList::convertedCount() const {
    std::lock_guard lock(m_mutex);
    return m_convertedCount;
}

PreviewCheck JobList::previewCheck(const BatchItemPtr& item) const {
    std::lock_guard lock(m_mutex);
    return item->m_previewCheck;
}

int JobList::incompleteCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const BatchItemPtr& item) {
        return item->m_status == BatchStatus::Done && item->m_previewCheck.incomplete();
    }));
}

} // namespace pictavo::batch
