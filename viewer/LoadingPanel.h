// The small panel shown while a drawing converts: a spinning wheel and the document's name.
#pragma once

#include <QWidget>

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

    // Centres the panel on the screen the pointer is on.
    void centerOnScreen();
    // Hide while another application is in front, show again when we are (only once ordered front).
    void setHidesOnDeactivate(bool hides);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applicationStateChanged(Qt::ApplicationState state);

    controls::SpinningIndicatorView* m_loadingControl;
    QLabel* m_loadingDocumentName;
    bool m_hidesOnDeactivate = false;
    bool m_hiddenForDeactivation = false;
};

} // namespace pictavo::viewer
