// The grey window of the batch converter, also the preferences and welcome windows: 67/255 grey
// everywhere, with its title drawn in white, 14 pixels, centred in the 26-pixel band at the top at every
// size. The window manager's title is the same text.
#pragma once

#include <QWidget>

#include <functional>

namespace pictavo::controls {

class PTBatchWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PTBatchWindow(QWidget* parent = nullptr);

    static QColor backgroundColor() { return QColor(67, 67, 67); }
    static constexpr int kTitleBandHeight = 26;
    // Where content may start: just below the band, which sits one pixel below the top edge.
    static constexpr int kContentTop = 1 + kTitleBandHeight;
    // The band the title is centred in, for a window of the given width.
    static QRect titleRect(int width) { return QRect(0, 1, width, kTitleBandHeight); }
    static QFont titleFont();

    // The drawn title; setting it repaints it and gives it to the window manager too.
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Centres the window on the screen it is on (the primary screen before it is shown).
    void center();

    // Asked when the user closes the window; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QString m_title;
    std::function<bool()> m_closeGuard;
};

} // namespace pictavo::controls
