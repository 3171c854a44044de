#include "gui/clients/clientlistmodel.h"

#include "gui/clients/clientstexts.h"
#include "gui/common/uihelpers.h"

namespace zemtal::ui {

namespace {
const char* const kFields[4] = {"Code", "FName", "LName", "Group"};
}

ClientListModel::ClientListModel(const data::Store& store, QObject* parent)
    : QAbstractTableModel(parent), ide_(store, data::DbFile::Main, QStringLiteral("IDE")) {
    reload();
}

void ClientListModel::showAll() {
    field_.clear();
    value_.clear();
    reload();
}

void ClientListModel::narrow(const QString& field, const QString& value) {
    field_ = field;
    value_ = value;
    reload();
}

void ClientListModel::reload() {
    beginResetModel();
    rows_.clear();
    ide_.refresh();
    if (!field_.isEmpty()) ide_.filter(field_, value_);
    total_ = ide_.count();
    atEnd_ = !ide_.hasCurrent();
    readPage(rows_);
    endResetModel();
}

void ClientListModel::readPage(QList<std::array<QString, 4>>& out) {
    for (int n = 0; n < kPage && !atEnd_; ++n) {
        std::array<QString, 4> row;
        for (int c = 0; c < 4; ++c) row[static_cast<size_t>(c)] = ide_.get(QString::fromLatin1(kFields[c]));
        out.append(row);
        atEnd_ = !ide_.next();
    }
}

QString ClientListModel::codeAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row][0] : QString();
}

int ClientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClientListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    if (role == Qt::DisplayRole) {
        const QString& value = rows_[index.row()][static_cast<size_t>(index.column())];
        // Names keep their own direction inside the right-to-left list.
        return index.column() == 1 || index.column() == 2 ? ui::isolated(value) : value;
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 || index.column() == 2 ? QVariant(Qt::AlignVCenter | Qt::AlignLeading)
                                                          : QVariant(Qt::AlignCenter);
    return {};
}

QVariant ClientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const char* heads[4] = {text::kColCode, text::kColFName, text::kColLName, text::kColGroup};
    return section >= 0 && section < 4 ? QString::fromUtf8(heads[section]) : QVariant();
}

bool ClientListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !atEnd_;
}

void ClientListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_) return;
    QList<std::array<QString, 4>> page;
    readPage(page);
    if (page.isEmpty()) return;
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size() + page.size() - 1));
    rows_.append(page);
    endInsertRows();
}

} // namespace zemtal::ui
