// The tile cache: its memory budget, what it drops first, and which scale stands in for a missing tile.
#include "render/tiles/TileCache.h"

#include <gtest/gtest.h>

#include <memory>

using pictavo::Rect;
using pictavo::render::ImageBuffer;
using pictavo::render::TileCache;
using pictavo::render::TileGrid;
using pictavo::render::TileKey;

namespace {

std::shared_ptr<const ImageBuffer> image(int side) {
    auto buffer = std::make_shared<ImageBuffer>();
    buffer->width = buffer->height = side;
    buffer->stride = side * 4;
    buffer->pixels.assign(static_cast<std::size_t>(side) * side * 4, 0xff);
    return buffer;
}

// Room for `tiles` tiles of 64 by 64 pixels and their bookkeeping, not one more.
std::size_t budgetFor(int tiles) {
    TileCache probe(SIZE_MAX);
    probe.insert({1, 0, 0}, image(64));
    return probe.bytes() * tiles;
}

} // namespace

TEST(TileCache, DropsTheLeastRecentlyUsedOverBudget) {
    TileCache cache(budgetFor(3));
    cache.insert({1, 0, 0}, image(64));
    cache.insert({1, 1, 0}, image(64));
    cache.insert({1, 2, 0}, image(64));
    EXPECT_EQ(cache.size(), 3u);
    ASSERT_TRUE(cache.find({1, 0, 0})); // now the most recent
    cache.insert({1, 3, 0}, image(64));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_TRUE(cache.contains({1, 0, 0}));
    EXPECT_FALSE(cache.contains({1, 1, 0}));
    EXPECT_TRUE(cache.contains({1, 2, 0}));
    EXPECT_TRUE(cache.contains({1, 3, 0}));

    // Replacing a tile does not count it twice.
    const std::size_t bytes = cache.bytes();
    cache.insert({1, 3, 0}, image(64));
    EXPECT_EQ(cache.bytes(), bytes);
}

TEST(TileCache, KeepsTheTilesOnScreenEvenOverBudget) {
    TileCache cache(budgetFor(2));
    cache.setPinned({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
    cache.insert({1, 5, 5}, image(64));
    for (int column = 0; column < 3; ++column)
        cache.insert({1, column, 0}, image(64));
    EXPECT_FALSE(cache.contains({1, 5, 5}));
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(cache.contains({1, column, 0}));
    EXPECT_GT(cache.bytes(), cache.budget());

    // Once off screen they go, down to the budget.
    cache.setPinned({});
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_EQ(cache.size(), 2u);
}

TEST(TileCache, StandInIsTheScaleCoveringMostThenTheNearest) {
    const TileGrid grid(400, 400, 100);
    const Rect missing = grid.tileRect({2, 1, 1}); // document 50..100 both ways

    TileCache cache(SIZE_MAX);
    EXPECT_TRUE(cache.fallback(grid, missing, 2).empty()); // nothing cached: white

    cache.insert({2, 1, 1}, image(100)); // its own scale never stands in for itself
    EXPECT_TRUE(cache.fallback(grid, missing, 2).empty());

    // Scale 4 covers only a quarter of it (one of the four tiles there), scale 1 all of it: scale 1.
    cache.insert({4, 2, 2}, image(100));
    cache.insert({1, 0, 0}, image(100));
    auto pieces = cache.fallback(grid, missing, 2);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].key, (TileKey{1, 0, 0}));

    // Scale 4 complete: it covers as much and is as near as scale 1, and sharper.
    cache.insert({4, 3, 2}, image(100));
    cache.insert({4, 2, 3}, image(100));
    cache.insert({4, 3, 3}, image(100));
    pieces = cache.fallback(grid, missing, 2);
    ASSERT_EQ(pieces.size(), 4u);
    for (const auto& piece : pieces)
        EXPECT_EQ(piece.key.scale, 4);

    // Scale 3 covers it all too and is nearer to 2 than either.
    cache.insert({3, 1, 1}, image(100));
    cache.insert({3, 2, 1}, image(100));
    cache.insert({3, 1, 2}, image(100));
    cache.insert({3, 2, 2}, image(100));
    pieces = cache.fallback(grid, missing, 2);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].key.scale, 3);
}

TEST(TileCache, FailedTilesStandInForNothing) {
    const TileGrid grid(400, 400, 100);
    TileCache cache(SIZE_MAX);
    cache.insert({1, 0, 0}, std::make_shared<ImageBuffer>());
    EXPECT_TRUE(cache.fallback(grid, grid.tileRect({2, 0, 0}), 2).empty());
}
