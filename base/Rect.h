// Rectangles of the document view, in user units: one CSS px, which is one PDF point.
#pragma once

namespace pictavo {

// y grows downwards, as in the drawing pages and on screen.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // A rectangle with no area paints nothing (a page whose content box collapsed, for instance).
    bool isEmpty() const { return !(width > 0 && height > 0); }

    bool intersects(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && x < other.x + other.width && other.x < x + width &&
               y < other.y + other.height && other.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace pictavo
