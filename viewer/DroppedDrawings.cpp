/*
 * Picks regular files out of a drag by asking the file system, so folders and missing files drop
 * out; null data gives an empty list.
 */
#include "viewer/DroppedDrawings.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace pictavo::viewer {

QStringList droppedDrawings(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace pictavo::viewer
