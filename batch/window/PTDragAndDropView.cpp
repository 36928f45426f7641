/*
 * Decides whether a drag holds drawings and turns a drop into batch items for the delegate. Entry
 * and drop both take the local paths from the mime data and put them through the same isDrawing
 * test. The drop tests afresh, so a file that vanished during the drag is left out, and a drop
 * with no drawing remaining is ignored.
 */
#include "batch/window/PTDragAndDropView.h"

#include "base/DrawingNames.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace pictavo::batch {

namespace {
// Looked up on first use and kept from then on. The name is a sample for its extension; matching
// by extension needs no such file.
const QString& drawingType() {
    static const QString type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("drawing.cdr"), QMimeDatabase::MatchExtension).name();
    return type;
}
} // namespace

PTDragAndDropView::PTDragAndDropView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

bool PTDragAndDropView::isDrawing(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a dangling link and a link to a folder are both
    // refused.
    if (!info.exists() || info.isDir())
        return false;
    static const QMimeDatabase database;
    // Where the database doesn't know the cdr extension, drawingType() is itself the default type;
    // without the isDefault test below, names of unknown type would equal it.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The default type (application/octet-stream) is what an unknown name gets: never a drawing. A
    // template is one by its name, whether or not the desktop knows its type.
    return (type.isValid() && !type.isDefault() && type.name() == drawingType()) ||
           isDrawingFileName(QFile::encodeName(info.fileName()).toStdString());
}

QStringList PTDragAndDropView::draggedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

Qt::DropAction PTDragAndDropView::draggingEntered(const QMimeData* data) {
    // One drawing is enough to accept the drag; performDragOperation sorts out the others.
    for (const QString& path : draggedPaths(data))
        if (isDrawing(path))
            return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool PTDragAndDropView::performDragOperation(const QMimeData* data) {
    std::vector<BatchItemPtr> items;
    for (const QString& path : draggedPaths(data))
        if (isDrawing(path))
            items.push_back(std::make_shared<BatchItem>(QFile::encodeName(path).toStdString()));
    if (items.empty())
        return false;
    if (m_delegate)
        m_delegate->didSelectedFiles(items);
    return true;
}

void PTDragAndDropView::dragEnterEvent(QDragEnterEvent* event) {
    if (draggingEntered(event->mimeData()) == Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PTDragAndDropView::dragMoveEvent(QDragMoveEvent* event) {
    // The answer given on entry stands while the drag stays over the view.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PTDragAndDropView::dropEvent(QDropEvent* event) {
    if (performDragOperation(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace pictavo::batch
