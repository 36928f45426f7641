/*
 * Shows one stored page picture centred under a caption, or only a centred message when there is
 * none. setPage keeps the page number, picture and page size and schedules a repaint. paintEvent
 * then draws from them, taking the picture's place from pictureRect, which works it out anew from
 * the pane's current size, so nothing needs recomputing on a resize.
 */
#include "viewer/StoredPreviewPane.h"

#include <QPainter>

namespace pictavo::viewer {

namespace {
constexpr int kMargin = 24;
constexpr int kCaptionGap = 10;
// The desk the page-framed view lays its sheets on, so that the picture sits where our page did.
const QColor kDesk(0x8a, 0x8a, 0x8e);
} // namespace

StoredPreviewPane::StoredPreviewPane(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole pane itself.
    setAutoFillBackground(false);
}

void StoredPreviewPane::setPage(int number, const QImage& picture, QSizeF pageSize) {
    m_number = number;
    m_picture = picture;
    m_pageSize = pageSize;
    update();
}

QString StoredPreviewPane::caption() const {
    if (m_picture.isNull())
        return tr("The drawing stores no preview of page %1.").arg(m_number);
    return tr("Page %1: the file's own low-resolution preview, not the converted drawing").arg(m_number);
}

QRect StoredPreviewPane::pictureRect() const {
    if (m_picture.isNull())
        return {};
    const int captionHeight = fontMetrics().height() + kCaptionGap;
    // At least 1 by 1, however small the pane, so the scaling below never gets a negative size.
    const QSize room(std::max(1, width() - 2 * kMargin), std::max(1, height() - 2 * kMargin - captionHeight));
    QSize wanted = m_pageSize.isValid() && !m_pageSize.isEmpty() ? m_pageSize.toSize() : m_picture.size();
    // Bounds width and height separately, which can change the proportions; the scaling below
    // keeps the picture's own. With 800 by 550 of room, a 1000 by 500 page gives 800 by 500, and a
    // square picture becomes 500 by 500.
    wanted = wanted.boundedTo(room);
    const QSize size = m_picture.size().scaled(wanted, Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, kMargin + captionHeight), size);
}

void StoredPreviewPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kDesk);
    painter.setPen(Qt::white);
    const QRect captionRect(kMargin, kMargin, width() - 2 * kMargin, fontMetrics().height());
    if (m_picture.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, caption());
        return;
    }
    painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     fontMetrics().elidedText(caption(), Qt::ElideRight, captionRect.width()));
    const QRect target = pictureRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(QRectF(target).adjusted(-0.5, -0.5, 0.5, 0.5));
}

} // namespace pictavo::viewer
