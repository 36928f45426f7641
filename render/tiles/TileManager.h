// Tiles of a drawing painted off the GUI thread: the window asks for what it shows, a worker paints the
// missing tiles (the most central first) and reports each one; the window paints what is cached and,
// where a sharp tile is still missing, a stand-in from another scale. Toolkit-free; the window turns the
// report into a repaint on its own thread.
#pragma once

#include "base/Rect.h"
#include "render/ImageBuffer.h"
#include "render/tiles/TileCache.h"
#include "render/tiles/TileGrid.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pictavo::render {

class Drawing;

class TileManager {
  public:
    // 96 MiB: 96 full tiles, the screen of a 4K monitor with a ring of tiles around it to spare.
    static constexpr std::size_t kDefaultBudget = std::size_t(96) << 20;

    // Paints documentRect at scale into out; called on the worker thread only.
    using Painter =
        std::function<bool(const Rect& documentRect, double scale, ImageBuffer& out, std::string& error)>;
    // Called on the worker thread after a tile has been cached.
    using TileReady = std::function<void(const TileKey& key)>;

    TileManager(std::shared_ptr<const Drawing> drawing, std::size_t budget = kDefaultBudget,
                int tileSize = TileGrid::kTileSize);
    TileManager(double documentWidth, double documentHeight, Painter painter,
                std::size_t budget = kDefaultBudget, int tileSize = TileGrid::kTileSize);
    // Waits for the tile being painted, if any; reports nothing after it returns.
    ~TileManager();
    TileManager(const TileManager&) = delete;
    TileManager& operator=(const TileManager&) = delete;

    const TileGrid& grid() const { return m_grid; }
    void setTileReadyCallback(TileReady callback);

    // What is on screen now: the tiles covering visible at scale, which it returns most central first and
    // keeps cached. The missing ones are queued in that order, then a ring of tiles around them while the
    // budget holds them too, so that a pan finds its next tiles ready. Queued tiles not in the new set are
    // dropped (the tile being painted is finished).
    std::vector<TileKey> request(const Rect& visible, double scale);
    // The same for a screen that shows several areas of the document (pages turned in place): their tiles,
    // each area's in the order above, then the rings around them.
    std::vector<TileKey> request(const std::vector<Rect>& visible, double scale);

    // Tiles wanted beside the screen's (a sidebar's page thumbnails): the ones covering each area at scale,
    // painted by the same painter within the same budget, after the view's own. areas come in the order to
    // paint them; the tiles of the first shownCount are on screen too, so they are kept cached and painted
    // before the view's ring, the rest after it. Replaces the previous such request; the view's requests
    // leave it alone.
    void requestBackground(const std::vector<Rect>& areas, std::size_t shownCount, double scale);

    // The cached tile, null when missing; an empty buffer when painting it failed.
    std::shared_ptr<const ImageBuffer> tile(const TileKey& key);
    // Stand-ins for a missing tile from another scale (see TileCache::fallback).
    std::vector<TileCache::Piece> fallback(const TileKey& key);

    std::size_t cacheBytes() const;
    std::size_t budget() const { return m_budget; }
    // Tiles queued or being painted.
    std::size_t pendingCount() const;
    // The keys queued, in the order they will be painted (for tests).
    std::vector<TileKey> queue() const;
    // Blocks until nothing is queued or painted, or the timeout passes; for tests and benchmarks.
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;

  private:
    void run();
    // The next tile to paint (under m_mutex, something queued): the screen's, the other shown ones, the
    // ring, the rest of the background.
    TileKey takeNext();
    void pinShown();

    TileGrid m_grid;
    Painter m_painter;
    std::size_t m_budget;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable std::condition_variable m_idle;
    TileCache m_cache;
    std::deque<TileKey> m_queue;
    std::size_t m_queueUrgent = 0; // the first ones of m_queue are on screen
    std::deque<TileKey> m_background;
    std::size_t m_backgroundUrgent = 0;
    std::vector<TileKey> m_shown;
    std::vector<TileKey> m_backgroundShown;
    std::optional<TileKey> m_painting;
    TileReady m_tileReady;
    bool m_stop = false;
    std::thread m_worker; // last: starts once everything above exists
};

} // namespace pictavo::render
