#include "controls/PTBatchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

namespace pictavo::controls {

PTBatchWindow::PTBatchWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Children that do not paint themselves show the window's grey and write in white.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setTitle(QStringLiteral("Batch Pictavo"));
}

QFont PTBatchWindow::titleFont() {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    return font;
}

void PTBatchWindow::setTitle(const QString& title) {
    m_title = title;
    setWindowTitle(title);
    update(titleRect(width()));
}

void PTBatchWindow::center() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void PTBatchWindow::paintEvent(QPaintEvent*) {
    // Painted whole on every resize, so the band and its title follow the width.
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    painter.setPen(Qt::white);
    painter.setFont(titleFont());
    painter.drawText(titleRect(width()), Qt::AlignHCenter | Qt::AlignVCenter, m_title);
}

void PTBatchWindow::closeEvent(QCloseEvent* event) {
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

} // namespace pictavo::controls
