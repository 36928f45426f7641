// The area of the batch window that takes drawings dragged from the file manager. A drag is accepted
// when at least one dragged file is a drawing; dropping hands every dragged drawing, in drag order, to
// the delegate as a new Waiting item and skips the rest without a word.
#pragma once

#include "batch/window/PTDragAndDropViewDelegate.h"

#include <QStringList>
#include <QWidget>

class QMimeData;

namespace pictavo::batch {

class PTDragAndDropView : public QWidget {
    Q_OBJECT

  public:
    explicit PTDragAndDropView(QWidget* parent = nullptr);

    // Not owned: the window controller owns the window and outlives it.
    PTDragAndDropViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PTDragAndDropViewDelegate* delegate) { m_delegate = delegate; }

    // A drawing is a path whose type in the shared MIME database, told by its name alone, is the type
    // the database gives the cdr extension, and which is not a folder. Nothing is read from the file; a
    // path that is not there (it vanished during the drag) is no drawing.
    static bool isDrawing(const QString& path);
    // The local file paths a drag carries, in order; empty when it carries no file list.
    static QStringList draggedPaths(const QMimeData* data);

    // What the pointer shows over the view: copy when a drawing is among the files, else nothing.
    static Qt::DropAction draggingEntered(const QMimeData* data);
    // Hands the drawings over; false (and no call) when there are none.
    bool performDragOperation(const QMimeData* data);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    PTDragAndDropViewDelegate* m_delegate = nullptr;
};

} // namespace pictavo::batch
