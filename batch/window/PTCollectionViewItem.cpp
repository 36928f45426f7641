/*
 * Draws a row of the batch list from the model's roles and gives it a fixed height. Painting goes
 * from right to left: the status text first, then the warning for an incomplete drawing, and last
 * the file name in the width those two leave. The warning helper reports how much room it took,
 * and that figure decides where the name is cut. The painter's state is saved before the row and
 * restored after it, so pens and fonts don't leak into the next one.
 */
#include "batch/window/PTCollectionViewItem.h"

#include "batch/BatchItem.h"
#include "batch/window/BatchListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace pictavo::batch {

PTCollectionViewItem::PTCollectionViewItem(QObject* parent) : QStyledItemDelegate(parent) {}

QColor PTCollectionViewItem::statusColor(int status) {
    switch (static_cast<BatchStatus>(status)) {
    case BatchStatus::Converting:
        return Qt::white;
    case BatchStatus::Done:
        return QColor(140, 210, 120);
    case BatchStatus::Error:
        return QColor(255, 130, 115);
    case BatchStatus::Stopped:
        return QColor(235, 200, 110);
    // A number that matches no status falls through to the grey of Waiting.
    case BatchStatus::Waiting:
    default:
        return QColor(175, 175, 175);
    }
}

int PTCollectionViewItem::paintIncomplete(QPainter* painter, const QRect& area, const QFont& font) {
    const QString label = tr("Incomplete");
    const int iconSide = 14, gap = 4;
    const int labelWidth = QFontMetrics(font).horizontalAdvance(label);
    // Counts the 12 px left free at the right edge: a 60 px label takes 14 + 4 + 60 + 12 = 90 px.
    const int width = iconSide + gap + labelWidth + 12;
    const QRect labelRect(area.right() - labelWidth - 12, area.top(), labelWidth, area.height());
    const QRect iconRect(labelRect.left() - gap - iconSide, area.center().y() - iconSide / 2, iconSide,
                         iconSide);
    QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).paint(painter, iconRect);
    painter->setPen(statusColor(static_cast<int>(BatchStatus::Stopped)));
    painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    return width;
}

void PTCollectionViewItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    const QRect row = option.rect;
    // One pixel is left out at the bottom, where the hairline is drawn.
    const QRect text = row.adjusted(12, 0, -12, -1);
    QFont font = QApplication::font();
    font.setPixelSize(13);

    const QString status = index.data(BatchListModel::StatusTextRole).toString();
    QFont statusFont = font;
    statusFont.setPixelSize(12);
    // Measured on a fixed string, not on this row's status, so names without a warning end at the
    // same edge whatever the status.
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(QStringLiteral("Converting...")) + 8;
    painter->setFont(statusFont);
    painter->setPen(statusColor(index.data(BatchListModel::StatusRole).toInt()));
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, status);
    int reserved = statusWidth;
    if (index.data(BatchListModel::IncompleteRole).toBool()) {
        // Right beside the status it qualifies, not at the column's edge.
        const int shown = QFontMetrics(statusFont).horizontalAdvance(status);
        // A 30 px status with a 90 px warning reserves 30 + 90 + 8 = 128 px.
        reserved = std::max(statusWidth,
                            shown + paintIncomplete(painter, text.adjusted(0, 0, -shown, 0), statusFont) + 8);
    }

    painter->setFont(font);
    painter->setPen(Qt::white);
    const QRect nameRect = text.adjusted(0, 0, -reserved, 0);
    // Cutting in the middle keeps the start of the name and its extension in view.
    const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideMiddle, nameRect.width());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);

    painter->setPen(QColor(255, 255, 255, 28));
    painter->drawLine(row.left() + 8, row.bottom(), row.right() - 8, row.bottom());
    painter->restore();
}

QSize PTCollectionViewItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace pictavo::batch
