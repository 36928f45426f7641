/*
 * Shows a top-level window that paints its own grey background and a centred white title. The
 * title is held in one member, which setTitle also passes to the window manager before asking for
 * a repaint, so the two texts stay the same.
 */
#include "PTTitledWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace pictavo::controls {

PTTitledWindow::PTTitledWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    QWidget::setWindowTitle(m_title);
    // Children that do not paint themselves show the window's grey.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
    setAutoFillBackground(false);
}

void PTTitledWindow::setTitle(const QString& title) {
    m_title = title;
    QWidget::setWindowTitle(title);
    update();
}

QFont PTTitledWindow::titleFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    return font;
}

void PTTitledWindow::center() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the window manager's borders, and move() places a window by its frame, so
    // the frame is what gets centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void PTTitledWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    painter.setPen(Qt::white);
    painter.setFont(titleFont());
    painter.drawText(titleRect(size()), Qt::AlignCenter, m_title);
}

} // namespace pictavo::controls
