#include "render/tiles/TileCache.h"

#include <algorithm>
#include <cmath>

namespace pictavo::render {

namespace {

// A stand-in needing more tiles than this would cost more to paint than it is worth.
constexpr std::size_t kMaxFallbackTiles = 64;

double overlapArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

TileCache::TileCache(std::size_t budgetBytes) : m_budget(budgetBytes) {}

std::size_t TileCache::costOf(const ImageBuffer* image) {
    // The bookkeeping counts too, so that a cache of failed (empty) tiles still has a bound.
    return sizeof(Entry) + sizeof(ImageBuffer) + 64 + (image ? image->pixels.size() : 0);
}

std::shared_ptr<const ImageBuffer> TileCache::find(const TileKey& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in m_index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return it->second->image;
}

void TileCache::insert(const TileKey& key, std::shared_ptr<const ImageBuffer> image) {
    // The old tile goes first; otherwise emplace would keep the index on the old entry and its
    // bytes would be counted twice.
    if (const auto it = m_index.find(key); it != m_index.end())
        erase(it->second);
    const std::size_t cost = costOf(image.get());
    m_entries.push_front({key, std::move(image), cost});
    m_index.emplace(key, m_entries.begin());
    m_bytes += cost;
    ++m_tilesPerScale[key.scale];
    evict();
}

void TileCache::setPinned(const std::vector<TileKey>& keys) {
    m_pinned.clear();
    m_pinned.insert(keys.begin(), keys.end());
    evict();
}

// Stops at the front of the list even when still over budget, which happens when what remains is
// pinned. A tile just inserted is reached last, but it is dropped too if it is unpinned and the
// others did not free enough.
void TileCache::evict() {
    auto it = m_entries.end();
    while (m_bytes > m_budget && it != m_entries.begin()) {
        --it;
        if (m_pinned.count(it->key))
            continue;
        // Stepping past the victim before erasing it keeps the iterator valid; the next round's
        // decrement then lands on the entry before it.
        auto victim = it++;
        erase(victim);
    }
}

void TileCache::erase(std::list<Entry>::iterator it) {
    m_bytes -= it->cost;
    if (const auto count = m_tilesPerScale.find(it->key.scale); count != m_tilesPerScale.end())
        if (--count->second == 0)
            m_tilesPerScale.erase(count);
    // The index goes before the list node, because the key is read from that node.
    m_index.erase(it->key);
    m_entries.erase(it);
}

std::vector<TileCache::Piece> TileCache::fallback(const TileGrid& grid, const Rect& area, double scale) {
    const double wanted = area.width * area.height;
    if (area.isEmpty() || !(scale > 0))
        return {};
    double bestCoverage = 0;
    double bestDistance = 0;
    double bestScale = 0;
    for (const auto& [other, count] : m_tilesPerScale) {
        if (other == scale || count == 0)
            continue;
        const auto keys = grid.tilesCovering(area, other);
        if (keys.empty() || keys.size() > kMaxFallbackTiles)
            continue;
        double covered = 0;
        // Looks in m_index directly rather than through find(), so that scales merely being
        // compared do not move up in the order of use.
        for (const auto& key : keys)
            if (const auto it = m_index.find(key);
                it != m_index.end() && it->second->image && !it->second->image->isNull())
                covered += overlapArea(grid.tileRect(key), area);
        const double coverage = covered / wanted;
        if (coverage <= 0)
            continue;
        // The logarithm makes distance a matter of ratio: for a wanted scale of 2, scales 1 and 4
        // are both 0.693 away, and with equal coverage 4 is taken.
        const double distance = std::abs(std::log(other / scale));
        const bool better =
            bestScale == 0 || coverage > bestCoverage + 1e-9 ||
            (coverage > bestCoverage - 1e-9 &&
             (distance < bestDistance - 1e-9 || (distance < bestDistance + 1e-9 && other > bestScale)));
        if (better) {
            bestCoverage = coverage;
            bestDistance = distance;
            bestScale = other;
        }
    }
    std::vector<Piece> pieces;
    if (bestScale == 0)
        return pieces;
    for (const auto& key : grid.tilesCovering(area, bestScale))
        if (auto image = find(key); image && !image->isNull())
            pieces.push_back({key, std::move(image)});
    return pieces;
}

void TileCache::clear() {
    m_entries.clear();
    m_index.clear();
    m_tilesPerScale.clear();
    m_bytes = 0;
}

} // namespace pictavo::render
