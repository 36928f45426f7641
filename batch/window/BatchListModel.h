// The job list as rows for a list view: a file name and a status text per item. The rows are the job
// list as it was at the last setContent; a status change repaints only its own row (refresh).
#pragma once

#include "batch/JobList.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

namespace pictavo::batch {

class BatchListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // IncompleteRole: true for a Done row whose pages look unlike the drawing's own previews of them; its
    // tooltip then says which pages and how much.
    enum Role { StatusRole = Qt::UserRole + 1, StatusTextRole, PathRole, IncompleteRole };

    explicit BatchListModel(const JobList& jobs, QObject* parent = nullptr);

    // Shows these items, in order (the whole job list).
    void setContent(std::vector<BatchItemPtr> items);
    // The item's status changed: its row, if shown, is repainted.
    void refresh(const BatchItemPtr& item);

    BatchItemPtr itemAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const JobList& m_jobs;
    std::vector<BatchItemPtr> m_items;
    QHash<const BatchItem*, int> m_rows;
};

} // namespace pictavo::batch
