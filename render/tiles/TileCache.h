// Painted tiles of the document view, kept within a fixed memory budget; the least recently used go first.
// Not thread-safe: its owner locks around it.
#pragma once

#include "render/ImageBuffer.h"
#include "render/tiles/TileGrid.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pictavo::render {

class TileCache {
  public:
    explicit TileCache(std::size_t budgetBytes);

    std::size_t budget() const { return m_budget; }
    std::size_t bytes() const { return m_bytes; }
    std::size_t size() const { return m_entries.size(); }

    // The tile, marked as just used; null when it is not cached.
    std::shared_ptr<const ImageBuffer> find(const TileKey& key);
    bool contains(const TileKey& key) const { return m_index.count(key) != 0; }

    // Adds (or replaces) a tile, then drops the least recently used unpinned tiles while over budget.
    void insert(const TileKey& key, std::shared_ptr<const ImageBuffer> image);
    // The tiles on screen now: they are never dropped, even when the screen alone needs more than the
    // budget (dropping them would only have them painted again, over and over).
    void setPinned(const std::vector<TileKey>& keys);

    // A tile from another scale standing in for a missing one.
    struct Piece {
        TileKey key;
        std::shared_ptr<const ImageBuffer> image;
    };
    // What best stands in for area at scale while its own tiles are missing: the cached tiles of the one
    // other scale that cover most of area, the nearest scale among equals (the larger on a tie, being
    // sharper). Empty when no other scale has anything there.
    std::vector<Piece> fallback(const TileGrid& grid, const Rect& area, double scale);

    void clear();

  private:
    struct Entry {
        TileKey key;
        std::shared_ptr<const ImageBuffer> image;
        std::size_t cost;
    };
    static std::size_t costOf(const ImageBuffer* image);
    void evict();
    void erase(std::list<Entry>::iterator it);

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<TileKey, std::list<Entry>::iterator, TileKeyHash> m_index;
    std::unordered_set<TileKey, TileKeyHash> m_pinned;
    std::map<double, std::size_t> m_tilesPerScale;
};

} // namespace pictavo::render
