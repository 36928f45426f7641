// A top-level window painted grey 67/255 with its title drawn in white, centred in the band at its top.
// It stands in for the batch converter's window class until that lands: the preferences and welcome
// windows use it and switch over by changing their base window type only.
#pragma once

#include <QString>
#include <QWidget>

namespace pictavo::controls {

class PTTitledWindow : public QWidget {
    Q_OBJECT

  public:
    // Height of the title band; content goes below it.
    static constexpr int kTitleBandHeight = 27;

    explicit PTTitledWindow(QWidget* parent = nullptr);

    // The drawn title; also the title the window manager shows.
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Where the title is drawn: one point below the top edge, 26 points high, the full width.
    static QRectF titleRect(const QSizeF& size) { return QRectF(0, 1, size.width(), 26); }
    static QColor backgroundColor() { return QColor(67, 67, 67); }
    static QFont titleFont();

    // Centres the window on the screen it is on (the primary screen before it is shown).
    void center();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_title = QStringLiteral("Batch Pictavo");
};

} // namespace pictavo::controls
