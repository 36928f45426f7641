/*
 * Collects image URLs under a lock and deletes the files behind them on destruction.
 */
#include "core/StoredImages.h"

#include "base/FileURL.h"
#include "base/Log.h"

#include <unistd.h>

namespace pictavo {

StoredImages::~StoredImages() {
    for (const auto& url : m_urls) {
        logLine("Removing file at URL: %s", url.c_str());
        if (const auto path = pathFromFileURL(url))
            ::unlink(path->c_str());
    }
}

void StoredImages::add(std::string url) {
    std::lock_guard lock(m_mutex);
    m_urls.push_back(std::move(url));
}

std::vector<std::string> StoredImages::urls() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can go through it while other threads add more.
    return m_urls;
}

} // namespace pictavo
