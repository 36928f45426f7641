// The list of the batch window: no background of its own, so the window's grey shows between the rows,
// one fixed-height row per job (uniform sizes keep ten thousand rows cheap to lay out and scroll).
#pragma once

#include <QListView>

namespace pictavo::batch {

class PTCollectionView : public QListView {
    Q_OBJECT

  public:
    explicit PTCollectionView(QWidget* parent = nullptr);
};

} // namespace pictavo::batch
