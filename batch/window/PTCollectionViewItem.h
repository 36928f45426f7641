// How one row of the batch list looks: the drawing's file name on the left, its status text on the
// right ("Waiting...", "Converting...", "Done", "Error"), a hairline under the row. A Done drawing whose
// pages look unlike its own previews has an amber warning beside Done.
#pragma once

#include <QStyledItemDelegate>

namespace pictavo::batch {

class PTCollectionViewItem : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 32;

    explicit PTCollectionViewItem(QObject* parent = nullptr);

    // The colour of a status's text.
    static QColor statusColor(int status);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    // The warning of an incomplete drawing at the right of area; returns the width it takes.
    static int paintIncomplete(QPainter* painter, const QRect& area, const QFont& font);
};

} // namespace pictavo::batch
