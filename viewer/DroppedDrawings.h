// The local files a drag carries.
#pragma once

#include <QStringList>

class QMimeData;

namespace pictavo::viewer {

// Paths of the local files in the drag, in order; remote URLs and non-file data are left out.
QStringList droppedDrawings(const QMimeData* data);

} // namespace pictavo::viewer
