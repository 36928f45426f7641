// The bar above a drawing that lost content in its conversion: it says so, offers the drawing's own
// picture of the page in view instead of ours, and can be closed.
#pragma once

#include <QFrame>

class QAbstractButton;
class QLabel;

namespace pictavo::viewer {

class IncompleteDrawingBar : public QFrame {
    Q_OBJECT
  public:
    explicit IncompleteDrawingBar(QWidget* parent = nullptr);

    QLabel* message() const { return m_message; }
    QAbstractButton* previewButton() const { return m_previewButton; }
    QAbstractButton* closeButton() const { return m_closeButton; }

    // Which pages look incomplete and how much, for the tip over the message.
    void setDetails(const QString& details);
    // The button's words follow what the window shows: the stored picture or our page.
    void setShowingPreview(bool showing);

  signals:
    void previewToggled(bool showing);
    void dismissed();

  private:
    QLabel* m_message;
    QAbstractButton* m_previewButton;
    QAbstractButton* m_closeButton;
};

} // namespace pictavo::viewer
