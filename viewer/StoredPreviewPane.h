// In place of the drawing's view: the drawing's own picture of the page in view, at the size our page has
// on screen, labelled as the file's low-resolution preview.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

namespace pictavo::viewer {

class StoredPreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit StoredPreviewPane(QWidget* parent = nullptr);

    // The picture of page number (1 for the first), fitted into pageSize (logical pixels, our page's
    // size on screen) and never larger than the pane; a null picture says the drawing stores none.
    void setPage(int number, const QImage& picture, QSizeF pageSize);

    int pageNumber() const { return m_number; }
    const QImage& picture() const { return m_picture; }
    QString caption() const;
    // Where the picture lies in the pane (empty without one).
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_number = 0;
    QImage m_picture;
    QSizeF m_pageSize;
};

} // namespace pictavo::viewer
