#include "host/viewer/RecordModel.h"

#include <QSqlRecord>

namespace movrel::viewer {

void RecordModel::SetQuery(QSqlQuery&& query, const QStringList& names)
{
    beginResetModel();
    query_ = std::move(query);
    atEnd_ = !query_.isActive();
    columns_.clear();
    rows_.clear();
    const QSqlRecord record = query_.record();
    for (int i = 0; i < record.count(); ++i)
        columns_ << record.fieldName(i);
    if (names.size() == columns_.size())
        columns_ = names;
    endResetModel();
    fetchMore({});
}

void RecordModel::Clear()
{
    beginResetModel();
    query_ = QSqlQuery();
    atEnd_ = true;
    columns_.clear();
    rows_.clear();
    endResetModel();
}

int RecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVariant& value = rows_[static_cast<std::size_t>(index.row())][index.column()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return value;
    if (role == Qt::TextAlignmentRole) {
        const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
                            value.typeId() == QMetaType::Double;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columns_.size() ? QVariant(columns_[section]) : QVariant();
}

bool RecordModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_;
}

void RecordModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || atEnd_)
        return;
    std::vector<QVariantList> page;
    while (page.size() < kPageRows) {
        if (!query_.next()) {
            atEnd_ = true;
            break;
        }
        QVariantList row;
        for (int i = 0; i < columns_.size(); ++i)
            row << query_.value(i);
        page.push_back(std::move(row));
    }
    if (page.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (QVariantList& row : page)
        rows_.push_back(std::move(row));
    endInsertRows();
}

}  // namespace movrel::viewer
