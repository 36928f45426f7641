/*
 * Turns a table's column widths and row heights into running edge offsets in inches, so that a
 * cell's position is the origin plus one lookup. The constructor fills in every column edge, while
 * each openRow adds a single row edge. A row's position is therefore exact only once all rows
 * above it have been opened.
 */
#include "svg/DrawingSVGTable.h"

#include "svg/SVGFormat.h"

#include <climits>

namespace DrawingSVG {

namespace {

double offsetAt(const std::vector<double>& offsets, int index) {
    if (index < 0)
        return 0;
    if (static_cast<std::size_t>(index) < offsets.size())
        return offsets[static_cast<std::size_t>(index)];
    // back() needs a non-empty list: both lists start with a 0 and only ever grow.
    return offsets.back();
}

} // namespace

Table::Table(const librevenge::RVNGPropertyList& properties) {
    if (const librevenge::RVNGProperty* x = properties["svg:x"])
        m_originX = toInches(*x);
    if (const librevenge::RVNGProperty* y = properties["svg:y"])
        m_originY = toInches(*y);
    if (const librevenge::RVNGPropertyListVector* columns = properties.child("librevenge:table-columns")) {
        // Widths of 1 and 2 inches give the edges 0, 1 and 3, so column 1 starts 1 inch from the
        // origin and column 7 falls back to 3.
        double edge = 0;
        for (unsigned long i = 0; i < columns->count(); ++i) {
            // A column without a width still gets an edge, so that later
            // columns keep their index.
            if (const librevenge::RVNGProperty* width = (*columns)[i]["style:column-width"])
                edge += toInches(*width);
            m_columnOffsets.push_back(edge);
        }
    }
}

void Table::openRow(const librevenge::RVNGPropertyList& properties) {
    double height = 0;
    if (const librevenge::RVNGProperty* rowHeight = properties["style:row-height"])
        height = toInches(*rowHeight);
    else if (const librevenge::RVNGProperty* minHeight = properties["style:min-row-height"])
        height = toInches(*minHeight);
    m_rowOffsets.push_back(m_rowOffsets.back() + height);
}

double Table::cellX(int column) const {
    return m_originX + offsetAt(m_columnOffsets, column);
}

double Table::cellY(int row) const {
    return m_originY + offsetAt(m_rowOffsets, row);
}

int Table::saturatedAdd(int a, int b) {
    // Adding in long long avoids signed int overflow, which is undefined: INT_MAX plus 1 stays
    // INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

} // namespace DrawingSVG
