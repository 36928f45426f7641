// STUB: to be implemented
#include "DrawingSVGTable.h"

namespace DrawingSVG {

Table::Table(const librevenge::RVNGPropertyList&) {}
void Table::openRow(const librevenge::RVNGPropertyList&) {}
double Table::cellX(int) const { return m_originX; }
double Table::cellY(int) const { return m_originY; }

} // namespace DrawingSVG
