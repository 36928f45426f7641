// The small panel shown while a drawing converts: the drawing's own thumbnail, or its picture of its first
// page, when it stores one, a spinning wheel, the document's name and a Cancel button (Escape does the same).
#pragma once

#include <QWidget>

#include <algorithm>

class QAbstractButton;
class QLabel;

namespace pictavo::controls {
class SpinningIndicatorView;
}

namespace pictavo::viewer {

class LoadingPanel : public QWidget {
    Q_OBJECT
  public:
    explicit LoadingPanel(QWidget* parent = nullptr);

    // The control the document installs a fresh indicator cell into.
    controls::SpinningIndicatorView* loadingControl() const { return m_loadingControl; }
    QLabel* loadingDocumentName() const { return m_loadingDocumentName; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }
    // Shows the name, shortened in the middle when it is too long for the panel (the whole name as a tip).
    void setDocumentName(const QString& name);
    // Shows picture above the name, fitted into a small square; the panel grows about its centre.
    void setPreview(const QImage& picture);
    // The picture's longer side, in logical pixels: about the size drawings store their pictures at.
    static constexpr int kPreviewSide = 240;
    // Whether a picture of that size fills the panel's square without being enlarged by more than 1/32.
    static bool fills(int width, int height) { return 32 * std::max(width, height) >= 31 * kPreviewSide; }
    QLabel* previewLabel() const { return m_preview; }

    // Centres the panel on the screen the pointer is on.
    void centerOnScreen();
    // Hide while another application is in front, show again when we are (only once ordered front).
    void setHidesOnDeactivate(bool hides);

  signals:
    // Cancel was clicked or Escape pressed: the drawing is no longer wanted.
    void cancelRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void applicationStateChanged(Qt::ApplicationState state);

    QLabel* m_preview;
    controls::SpinningIndicatorView* m_loadingControl;
    QLabel* m_loadingDocumentName;
    QAbstractButton* m_cancelButton;
    bool m_hidesOnDeactivate = false;
    bool m_hiddenForDeactivation = false;
};

} // namespace pictavo::viewer
