// The tile worker: what it paints, in which order, what it forgets when the screen moves on.
#include "render/tiles/TileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using pictavo::Rect;
using pictavo::render::ImageBuffer;
using pictavo::render::TileGrid;
using pictavo::render::TileKey;
using pictavo::render::TileManager;

namespace {

// A painter that records what it was asked for and, while held, blocks in its first tile so that the test
// can change the request under it.
class HeldPainter {
  public:
    TileManager::Painter painter() {
        return [this](const Rect& rect, double scale, ImageBuffer& out, std::string&) {
            std::unique_lock lock(m_mutex);
            m_painted.push_back({rect, scale});
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_held; });
            out.width = static_cast<int>(std::ceil(rect.width * scale - 1e-6));
            out.height = static_cast<int>(std::ceil(rect.height * scale - 1e-6));
            out.stride = out.width * 4;
            out.pixels.assign(static_cast<std::size_t>(out.stride) * out.height, 0xff);
            return true;
        };
    }
    void waitForFirst() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_painted.empty(); });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    std::vector<std::pair<Rect, double>> painted() {
        std::lock_guard lock(m_mutex);
        return m_painted;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = true;
    std::vector<std::pair<Rect, double>> m_painted;
};

std::vector<TileKey> keysOf(const TileGrid& grid, const std::vector<std::pair<Rect, double>>& painted) {
    std::vector<TileKey> keys;
    for (const auto& [rect, scale] : painted) {
        const auto covering = grid.tilesCovering(rect, scale);
        EXPECT_EQ(covering.size(), 1u);
        if (!covering.empty())
            keys.push_back(covering.front());
    }
    return keys;
}

} // namespace

namespace pictavo::render {
void PrintTo(const TileKey& key, std::ostream* out) {
    *out << "(" << key.scale << ": " << key.column << "," << key.row << ")";
}
} // namespace pictavo::render

namespace {

constexpr std::size_t kPlenty = std::size_t(1) << 30;

} // namespace

TEST(TileManager, PaintsTheScreenMostCentralFirstThenTheRingAndReportsEachTile) {
    HeldPainter held;
    TileManager tiles(1000, 1000, held.painter(), kPlenty, 100);
    std::mutex reportedMutex;
    std::vector<TileKey> reported;
    tiles.setTileReadyCallback([&](const TileKey& key) {
        std::lock_guard lock(reportedMutex);
        reported.push_back(key);
    });

    const Rect visible{250, 250, 300, 300};
    const auto shown = tiles.request(visible, 1);
    EXPECT_EQ(shown, tiles.grid().tilesCovering(visible, 1));
    held.release();
    ASSERT_TRUE(tiles.waitUntilIdle(10s));

    const auto painted = keysOf(tiles.grid(), held.painted());
    // The screen (4 by 4 tiles) in the order of its distance from the centre, then the ring of 6 by 6.
    ASSERT_EQ(painted.size(), 36u);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), painted.begin()));
    for (std::size_t i = shown.size(); i < painted.size(); ++i)
        EXPECT_TRUE(painted[i].column == 1 || painted[i].column == 6 || painted[i].row == 1 ||
                    painted[i].row == 6);
    std::lock_guard lock(reportedMutex);
    EXPECT_EQ(reported, painted);
    for (const auto& key : shown) {
        const auto image = tiles.tile(key);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 100);
    }

    // Asking again for what is cached paints nothing more.
    tiles.request(visible, 1);
    EXPECT_EQ(tiles.pendingCount(), 0u);
}

TEST(TileManager, DropsQueuedTilesThatLeftTheScreen) {
    HeldPainter held;
    TileManager tiles(2000, 2000, held.painter(), kPlenty, 100);
    const Rect first{0, 0, 300, 300};
    const auto firstShown = tiles.request(first, 1);
    held.waitForFirst(); // the worker is inside the first tile now
    EXPECT_GT(tiles.queue().size(), 0u);

    const Rect second{1500, 1500, 200, 200};
    const auto secondShown = tiles.request(second, 2);
    const auto queued = tiles.queue();
    for (const auto& key : queued)
        EXPECT_EQ(key.scale, 2) << "a tile of the old screen is still queued";
    EXPECT_TRUE(std::equal(secondShown.begin(), secondShown.end(), queued.begin()));

    held.release();
    ASSERT_TRUE(tiles.waitUntilIdle(10s));
    const auto painted = keysOf(tiles.grid(), held.painted());
    // The tile in progress is finished and kept; nothing else of the first screen is painted.
    EXPECT_EQ(painted.front(), firstShown.front());
    EXPECT_EQ(std::count_if(painted.begin(), painted.end(), [](const TileKey& k) { return k.scale == 1; }),
              1);
    EXPECT_TRUE(tiles.tile(firstShown.front()));
}

TEST(TileManager, RingOnlyWhileTheBudgetHoldsIt) {
    HeldPainter held;
    held.release();
    const std::size_t tileBytes = 100 * 100 * 4;
    // Room for the 4 tiles on screen and 2 more.
    TileManager tiles(1000, 1000, held.painter(), tileBytes * 6, 100);
    tiles.request({300, 300, 200, 200}, 1);
    ASSERT_TRUE(tiles.waitUntilIdle(10s));
    EXPECT_EQ(held.painted().size(), 6u);
}

TEST(TileManager, StandsInWithAnotherScaleUntilTheSharpTileArrives) {
    HeldPainter held;
    held.release();
    TileManager tiles(400, 400, held.painter(), kPlenty, 100);
    tiles.request({0, 0, 400, 400}, 1);
    ASSERT_TRUE(tiles.waitUntilIdle(10s));

    const TileKey sharp{2, 3, 3};
    EXPECT_FALSE(tiles.tile(sharp));
    const auto pieces = tiles.fallback(sharp);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].key, (TileKey{1, 1, 1}));
}

TEST(TileManager, BackgroundAreasComeAfterTheScreenTheirShownOnesBeforeTheRing) {
    HeldPainter held;
    TileManager tiles(1000, 4000, held.painter(), kPlenty, 100);
    const Rect visible{0, 0, 200, 100};
    const auto shown = tiles.request(visible, 1);
    held.waitForFirst(); // the first tile of the screen is being painted
    // Three thumbnails at a small scale, the middle one shown: each is one tile there.
    const double small = 0.1;
    const std::vector<Rect> areas{{0, 2010, 1000, 980}, {0, 10, 1000, 980}, {0, 3010, 1000, 980}};
    tiles.requestBackground(areas, 1, small);
    std::vector<TileKey> expected(shown.begin() + 1, shown.end());
    expected.push_back(tiles.grid().tilesCovering(areas[0], small).front());
    const auto queued = tiles.queue();
    ASSERT_GT(queued.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), queued.begin()));
    EXPECT_EQ(queued.back(), tiles.grid().tilesCovering(areas[2], small).front());

    // A request of the view leaves the background queued; a new background request replaces it.
    tiles.request({0, 500, 200, 100}, 1);
    EXPECT_EQ(tiles.queue().back(), tiles.grid().tilesCovering(areas[2], small).front());
    tiles.requestBackground({areas[1]}, 0, small);
    EXPECT_EQ(tiles.queue().back(), tiles.grid().tilesCovering(areas[1], small).front());

    held.release();
    ASSERT_TRUE(tiles.waitUntilIdle(10s));
    EXPECT_TRUE(tiles.tile(tiles.grid().tilesCovering(areas[1], small).front()));
    EXPECT_FALSE(tiles.tile(tiles.grid().tilesCovering(areas[2], small).front())) << "no longer asked for";
    EXPECT_EQ(tiles.pendingCount(), 0u);
}

TEST(TileManager, ClosesWhilePainting) {
    HeldPainter held;
    {
        auto tiles = std::make_unique<TileManager>(1000, 1000, held.painter(), kPlenty, 100);
        tiles->request({0, 0, 1000, 1000}, 1);
        held.waitForFirst();
        // The manager stays until its painter lets go of the tile in progress, so it can be asked meanwhile
        // whether the close has dropped its queue yet (what is left pending is the tile in progress).
        const TileManager* const manager = tiles.get();
        ASSERT_GT(manager->pendingCount(), 1u);
        std::thread closer([&] { tiles.reset(); });
        while (manager->pendingCount() > 1)
            std::this_thread::yield();
        held.release();
        closer.join();
    }
    // Only the tile in progress was painted: the queue went with the manager.
    EXPECT_EQ(held.painted().size(), 1u);
}
