/*
 * Lays page frames out as a column of equal cells. The constructor derives one scale and one box
 * height from the largest finite sides, and the cell, hit, band and scroll calculations all rest
 * on the cell height that follows, so they agree on where a page lies. Nothing is stored between
 * calls after that.
 */
#include "render/tiles/ThumbnailStrip.h"

#include <algorithm>
#include <cmath>

namespace pictavo::render {

ThumbnailStrip::ThumbnailStrip(std::vector<Rect> frames) : m_frames(std::move(frames)) {
    double widest = 0, tallest = 0;
    for (const Rect& frame : m_frames) {
        if (std::isfinite(frame.width))
            widest = std::max(widest, frame.width);
        if (std::isfinite(frame.height))
            tallest = std::max(tallest, frame.height);
    }
    if (widest > 0 && tallest > 0) {
        // The tighter side decides. With a widest page of 400 and a tallest of 100 units, 128 /
        // 400 = 0.32 beats 160 / 100 = 1.6, so the box is 32 pixels high and a cell 32 + 20 + 16 =
        // 68.
        m_scale = std::min(kBoxWidth / widest, kBoxHeight / tallest);
        m_boxHeight = std::max(kMinimumSide, std::min(kBoxHeight, tallest * m_scale));
    }
}

double ThumbnailStrip::height() const {
    return double(m_frames.size()) * cellHeight();
}

Rect ThumbnailStrip::cell(std::size_t index) const {
    return {0, double(index) * cellHeight(), width(), cellHeight()};
}

Rect ThumbnailStrip::picture(std::size_t index) const {
    if (index >= m_frames.size())
        return {};
    const Rect& frame = m_frames[index];
    const Rect at = cell(index);
    // A page that paints nothing is still a page: a blank one the size of the box.
    if (frame.isEmpty() || !std::isfinite(frame.width) || !std::isfinite(frame.height))
        return {at.x + kPadding, at.y + kPadding, kBoxWidth, m_boxHeight};
    const auto side = [this](double length, double box) {
        const double pixels = std::isfinite(length) ? length * m_scale : 0;
        // The constructor keeps m_boxHeight at kMinimumSide or more, so the lower bound cannot
        // pass the upper one.
        return std::clamp(pixels, kMinimumSide, box);
    };
    const double width = side(frame.width, kBoxWidth), height = side(frame.height, m_boxHeight);
    return {at.x + kPadding + (kBoxWidth - width) / 2, at.y + kPadding + (m_boxHeight - height), width,
            height};
}

std::optional<std::size_t> ThumbnailStrip::pageAt(double x, double y) const {
    // Written as a negation so that NaN coordinates are turned away before the cast below.
    if (!(x >= 0 && x < width() && y >= 0))
        return std::nullopt;
    const auto index = static_cast<std::size_t>(y / cellHeight());
    if (index >= m_frames.size())
        return std::nullopt;
    return index;
}

ThumbnailStrip::Range ThumbnailStrip::pagesIn(double top, double bandHeight) const {
    const std::size_t count = m_frames.size();
    if (count == 0 || !(bandHeight > 0) || !std::isfinite(top))
        return {};
    const double step = cellHeight();
    // With 68-pixel cells, a band of 100 starting at 100 gives floor(1.47) = 1 and ceil(2.94) = 3,
    // so pages 1 and 2. Clamping comes before the casts, as a negative value has no std::size_t.
    const double first = std::clamp(std::floor(top / step), 0.0, double(count));
    const double end = std::clamp(std::ceil((top + bandHeight) / step), 0.0, double(count));
    return {static_cast<std::size_t>(first),
            std::max(static_cast<std::size_t>(end), static_cast<std::size_t>(first))};
}

std::vector<std::size_t> ThumbnailStrip::paintOrder(double top, double bandHeight) const {
    const std::size_t count = m_frames.size();
    std::vector<std::size_t> order;
    order.reserve(count);
    Range shown = pagesIn(top, bandHeight);
    if (shown.first == shown.end)
        shown = {std::min(shown.first, count), std::min(shown.first, count)};
    for (std::size_t i = shown.first; i < shown.end; ++i)
        order.push_back(i);
    // Six pages with 2 and 3 in sight come out as 2, 3, 4, 1, 5, 0.
    std::size_t after = shown.end, before = shown.first;
    while (after < count || before > 0) {
        if (after < count)
            order.push_back(after++);
        if (before > 0)
            order.push_back(--before);
    }
    return order;
}

double ThumbnailStrip::topShowing(std::size_t index, double top, double bandHeight) const {
    const double limit = std::max(0.0, height() - bandHeight);
    if (index >= m_frames.size())
        return std::clamp(top, 0.0, limit);
    const Rect at = cell(index);
    double wanted = top;
    if (at.y + at.height > top + bandHeight)
        wanted = at.y + at.height - bandHeight;
    // Checked after the bottom edge, so that the top edge wins when the cell is taller than the
    // band.
    if (at.y < wanted)
        wanted = at.y;
    return std::clamp(wanted, 0.0, limit);
}

} // namespace pictavo::render
