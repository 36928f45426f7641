// The window of one viewer document: the drawing's view, the zoom slider, the page in view, and the
// File, View and Go menus.
#pragma once

#include <QMainWindow>

#include <memory>

class QLabel;
class QSlider;

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class CDRWebViewContainer;
class Document;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The slider works in hundredths: value / 100 is the zoom value v, magnification 2^(2v).
    static constexpr int kSliderMinimum = -200; // a sixteenth
    static constexpr int kSliderMaximum = 150;  // eight times
    static constexpr int kSliderStep = 25;      // each step about 1.41 times

    explicit DocumentWindow(Document* document);

    void setDrawing(std::shared_ptr<const render::Drawing> drawing);

    CDRWebViewContainer* container() const { return m_container; }
    QSlider* zoomSlider() const { return m_zoomSlider; }
    QString pageText() const;

    // The slider's action: sets the magnification from the slider's value.
    void scaleSliderAction();
    void zoomIn();
    void zoomOut();
    void actualSize();
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();

  signals:
    // Asks the application to open these files (File ▸ Open…, or drawings dropped on the window).
    void openRequested(const QStringList& paths);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void setSliderValue(int value);
    void updateStatus();

    Document* m_document;
    CDRWebViewContainer* m_container;
    QSlider* m_zoomSlider;
    QLabel* m_zoomLabel;
    QLabel* m_pageLabel;
};

} // namespace pictavo::viewer
