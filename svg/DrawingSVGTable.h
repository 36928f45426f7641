// Layout of the open table object: where each cell's text goes.
#pragma once

#include <librevenge/librevenge.h>

#include <vector>

namespace DrawingSVG {

class Table {
public:
    explicit Table(const librevenge::RVNGPropertyList& properties);

    void openRow(const librevenge::RVNGPropertyList& properties);
    void closeRow() { ++m_row; }

    int column() const { return m_column; }
    int row() const { return m_row; }
    void setColumn(int column) { m_column = column; }
    void setRow(int row) { m_row = row; }
    void advanceColumn(int by) { m_column += by; }

    // Position in inches of the cell at (column, row).
    double cellX(int column) const;
    double cellY(int row) const;

private:
    int m_column = 0;
    int m_row = 0;
    double m_originX = 0;
    double m_originY = 0;
    std::vector<double> m_columnOffsets{0};
    std::vector<double> m_rowOffsets{0};
};

} // namespace DrawingSVG
