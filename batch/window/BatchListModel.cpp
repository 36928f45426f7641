/*
 * Answers a list view's questions about batch items. The rows and their order are those handed to
 * setContent, while status and preview warnings are asked of the job list at each data call, so no
 * state is cached here and refresh only has to make the view ask again. The hash from item to row
 * must change together with the vector.
 */
#include "batch/window/BatchListModel.h"

#include <QFile>

namespace pictavo::batch {

BatchListModel::BatchListModel(const JobList& jobs, QObject* parent)
    : QAbstractListModel(parent), m_jobs(jobs) {}

void BatchListModel::setContent(std::vector<BatchItemPtr> items) {
    beginResetModel();
    m_items = std::move(items);
    m_rows.clear();
    m_rows.reserve(static_cast<qsizetype>(m_items.size()));
    // The raw pointers used as keys stay valid because m_items holds the items.
    for (std::size_t row = 0; row < m_items.size(); ++row)
        m_rows.insert(m_items[row].get(), static_cast<int>(row));
    endResetModel();
}

void BatchListModel::refresh(const BatchItemPtr& item) {
    // A notice can arrive after its item has left the list; it then has no row and is skipped.
    const auto found = m_rows.constFind(item.get());
    if (found == m_rows.constEnd())
        return;
    const QModelIndex changed = index(*found);
    emit dataChanged(changed, changed, {StatusRole, StatusTextRole, IncompleteRole, Qt::ToolTipRole});
}

BatchItemPtr BatchListModel::itemAt(int row) const {
    return row >= 0 && row < rowCount() ? m_items[static_cast<std::size_t>(row)] : nullptr;
}

int BatchListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the root, an invalid index, has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const {
    const BatchItemPtr item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // The name with its extension; a Linux file name need not be UTF-8.
        const auto slash = item->path.rfind('/');
        return QFile::decodeName(QByteArray::fromStdString(
            slash == std::string::npos ? item->path : item->path.substr(slash + 1)));
    }
    case Qt::ToolTipRole: {
        const QString path = QFile::decodeName(QByteArray::fromStdString(item->path));
        // An empty text means nothing to warn of, and warning[0] below needs at least one
        // character.
        QString warning = QString::fromStdString(incompleteText(m_jobs.previewCheck(item)));
        if (warning.isEmpty())
            return path;
        warning[0] = warning[0].toUpper();
        return path + QLatin1Char('\n') + warning + QLatin1Char('.');
    }
    case PathRole:
        return QFile::decodeName(QByteArray::fromStdString(item->path));
    case IncompleteRole:
        return m_jobs.previewCheck(item).incomplete();
    case StatusRole:
        return static_cast<int>(m_jobs.status(item));
    case StatusTextRole:
        return QString::fromUtf8(statusText(m_jobs.status(item)));
    default:
        return {};
    }
}

} // namespace pictavo::batch
