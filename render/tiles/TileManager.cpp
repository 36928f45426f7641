/*
 * Paints tiles on one worker thread and keeps them in a cache that callers read. A request works
 * out its tiles without the lock, then pins the ones on screen and replaces its queue under
 * m_mutex. The worker takes one key at a time, paints it unlocked, caches the result and reports
 * it through the callback. The foreground and background queues each begin with their urgent
 * tiles, counted separately, and that split decides what is painted next.
 */
#include "render/tiles/TileManager.h"

#include "render/Drawing.h"

#include <algorithm>
#include <unordered_set>

namespace pictavo::render {

// The painter holds its own share of the drawing, so the drawing outlives any paint under way.
// Without a drawing the view is 0 by 0 and no tile is ever asked for.
TileManager::TileManager(std::shared_ptr<const Drawing> drawing, std::size_t budget, int tileSize)
    : TileManager(
          drawing ? drawing->width() : 0, drawing ? drawing->height() : 0,
          [drawing](const Rect& rect, double scale, ImageBuffer& out, std::string& error) {
              return drawing && drawing->renderRegion(rect, scale, out, error);
          },
          budget, tileSize) {}

// The worker starts inside the initializer list and uses the mutex, queues and cache at once, so
// m_worker has to be constructed after them. Members are constructed in the order they are
// declared, not the order listed here.
TileManager::TileManager(double documentWidth, double documentHeight, Painter painter, std::size_t budget,
                         int tileSize)
    : m_grid(documentWidth, documentHeight, tileSize), m_painter(std::move(painter)), m_budget(budget),
      m_cache(budget), m_worker([this] { run(); }) {}

TileManager::~TileManager() {
    {
        // m_stop is set under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep. A paint already running is finished and reported before
        // join returns, so the callback must still be usable until then.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        m_background.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

void TileManager::setTileReadyCallback(TileReady callback) {
    std::lock_guard lock(m_mutex);
    m_tileReady = std::move(callback);
}

std::vector<TileKey> TileManager::request(const Rect& visible, double scale) {
    return request(std::vector<Rect>{visible}, scale);
}

std::vector<TileKey> TileManager::request(const std::vector<Rect>& visible, double scale) {
    std::vector<TileKey> shown;
    std::unordered_set<TileKey, TileKeyHash> onScreen;
    for (const Rect& area : visible)
        for (const auto& key : m_grid.tilesCovering(area, scale))
            if (onScreen.insert(key).second)
                shown.push_back(key);
    std::vector<TileKey> wanted = shown;
    if (!shown.empty()) {
        // The ring: one tile further on every side, nearest to the screen first.
        const double margin = m_grid.tileSize() / scale;
        const std::size_t tileBytes = std::size_t(m_grid.tileSize()) * std::size_t(m_grid.tileSize()) * 4;
        std::size_t bytes = shown.size() * tileBytes;
        std::unordered_set<TileKey, TileKeyHash> taken = onScreen;
        bool full = false;
        for (const Rect& area : visible) {
            const Rect around{area.x - margin, area.y - margin, area.width + 2 * margin,
                              area.height + 2 * margin};
            for (const auto& key : m_grid.tilesCovering(around, scale)) {
                if (taken.count(key))
                    continue;
                // Only the ring is held to the budget. With 1 MiB tiles, a budget of 20 MiB and 12
                // tiles on screen, 8 ring tiles are added.
                if (bytes + tileBytes > m_budget) {
                    full = true;
                    break;
                }
                bytes += tileBytes;
                taken.insert(key);
                wanted.push_back(key);
            }
            if (full)
                break;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_shown = shown;
        // Pinning comes before the cache is consulted because it may evict: a wanted tile dropped
        // here is then found missing and queued.
        pinShown();
        m_queue.clear();
        m_queueUrgent = 0;
        // The shown tiles lead wanted, so those queued form an unbroken run at the front, which
        // m_queueUrgent counts. The tile being painted is skipped, as it will reach the cache by
        // itself.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const TileKey& key = wanted[i];
            if (m_cache.contains(key) || m_painting == key)
                continue;
            m_queue.push_back(key);
            if (i < shown.size())
                ++m_queueUrgent;
        }
    }
    m_wake.notify_one();
    return shown;
}

// The first shownCount areas are the ones in sight. A tile shared with a later area counts as
// shown, since it is met there first. Each call replaces the earlier background work, but leaves
// the foreground queue alone.
void TileManager::requestBackground(const std::vector<Rect>& areas, std::size_t shownCount, double scale) {
    std::vector<TileKey> keys;
    std::vector<TileKey> shown;
    std::size_t urgent = 0;
    std::unordered_set<TileKey, TileKeyHash> seen;
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (const auto& key : m_grid.tilesCovering(areas[i], scale)) {
            if (!seen.insert(key).second)
                continue;
            keys.push_back(key);
            if (i < shownCount) {
                shown.push_back(key);
                ++urgent;
            }
        }
    {
        std::lock_guard lock(m_mutex);
        m_backgroundShown = std::move(shown);
        pinShown();
        m_background.clear();
        m_backgroundUrgent = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (m_cache.contains(keys[i]) || m_painting == keys[i])
                continue;
            m_background.push_back(keys[i]);
            if (i < urgent)
                ++m_backgroundUrgent;
        }
    }
    m_wake.notify_one();
}

// Call with m_mutex held. Both lists are pinned together because setPinned replaces the whole set;
// pinning one alone would release the other.
void TileManager::pinShown() {
    std::vector<TileKey> pinned = m_shown;
    pinned.insert(pinned.end(), m_backgroundShown.begin(), m_backgroundShown.end());
    m_cache.setPinned(pinned);
}

// Call with m_mutex held and at least one queue filled. With 2 urgent of 5 in the foreground and 1
// urgent of 4 in the background, the order is 2 foreground, 1 background, 3 foreground, 3
// background.
TileKey TileManager::takeNext() {
    const auto take = [](std::deque<TileKey>& queue, std::size_t& urgent) {
        const TileKey key = queue.front();
        queue.pop_front();
        if (urgent > 0)
            --urgent;
        return key;
    };
    if (m_queueUrgent > 0 || (m_backgroundUrgent == 0 && !m_queue.empty()))
        return take(m_queue, m_queueUrgent);
    return take(m_background, m_backgroundUrgent);
}

std::shared_ptr<const ImageBuffer> TileManager::tile(const TileKey& key) {
    std::lock_guard lock(m_mutex);
    // Even a lookup needs the lock, since it reorders the cache's list.
    return m_cache.find(key);
}

std::vector<TileCache::Piece> TileManager::fallback(const TileKey& key) {
    std::lock_guard lock(m_mutex);
    return m_cache.fallback(m_grid, m_grid.tileRect(key), key.scale);
}

std::size_t TileManager::cacheBytes() const {
    std::lock_guard lock(m_mutex);
    return m_cache.bytes();
}

std::size_t TileManager::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + m_background.size() + (m_painting ? 1 : 0);
}

// Lists the waiting tiles in the order takeNext() would hand them out, so the two have to change
// together.
std::vector<TileKey> TileManager::queue() const {
    std::lock_guard lock(m_mutex);
    std::vector<TileKey> keys(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(m_queueUrgent));
    keys.insert(keys.end(), m_background.begin(), m_background.begin() + std::ptrdiff_t(m_backgroundUrgent));
    keys.insert(keys.end(), m_queue.begin() + std::ptrdiff_t(m_queueUrgent), m_queue.end());
    keys.insert(keys.end(), m_background.begin() + std::ptrdiff_t(m_backgroundUrgent), m_background.end());
    return keys;
}

// Returns false when the time runs out with work still left.
bool TileManager::waitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout,
                           [this] { return m_queue.empty() && m_background.empty() && !m_painting; });
}

void TileManager::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty() || !m_background.empty(); });
        if (m_stop)
            return;
        const TileKey key = takeNext();
        // Set under the same lock as the removal from the queue, so that a request never sees the
        // tile as neither waiting nor being painted.
        m_painting = key;
        lock.unlock();

        auto image = std::make_shared<ImageBuffer>();
        std::string error;
        // A failed tile is cached as it came out (the rest of the region is still painted, or it is
        // empty and shows white): asking again would only fail again.
        m_painter(m_grid.tileRect(key), key.scale, *image, error);

        lock.lock();
        m_cache.insert(key, std::move(image));
        // Copied under the lock and called without it, so that the callback may call tile(), which
        // locks for itself. A callback just replaced can still get this one report.
        const TileReady tileReady = m_tileReady;
        lock.unlock();
        if (tileReady)
            tileReady(key);
        lock.lock();
        // Idle only once the report is out, so that whoever waits for idle has every report.
        m_painting.reset();
        if (m_queue.empty() && m_background.empty())
            m_idle.notify_all();
    }
}

} // namespace pictavo::render
