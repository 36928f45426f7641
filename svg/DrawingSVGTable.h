// Layout of the open table object: where each cell's text goes.
#pragma once

#include <librevenge/librevenge.h>

#include <vector>

namespace DrawingSVG {

class Table {
  public:
    // Origin from "svg:x"/"svg:y", column edges from the widths in
    // "librevenge:table-columns".
    explicit Table(const librevenge::RVNGPropertyList& properties);

    // Adds the bottom edge of a row of "style:row-height" (or "style:min-row-height").
    void openRow(const librevenge::RVNGPropertyList& properties);
    void closeRow() { m_row = saturatedAdd(m_row, 1); }

    int column() const { return m_column; }
    int row() const { return m_row; }
    void setColumn(int column) { m_column = column; }
    void setRow(int row) { m_row = row; }
    void advanceColumn(int by) { m_column = saturatedAdd(m_column, by); }

    // Position in inches of the cell at (column, row). A negative index gives
    // the origin, one past the known edges the last edge.
    double cellX(int column) const;
    double cellY(int row) const;

  private:
    // Column and row numbers come from the file; keep absurd ones from overflowing.
    static int saturatedAdd(int a, int b);

    int m_column = 0;
    int m_row = 0;
    double m_originX = 0;
    double m_originY = 0;
    std::vector<double> m_columnOffsets{0};
    std::vector<double> m_rowOffsets{0};
};

} // namespace DrawingSVG
