/*
 * Serves client rows to a table view by reading data::Clients one page at a time. reload() clears
 * everything, reads the total count and the first page, and resets the model. After that, the
 * view's fetchMore appends the next page, read after the last rowId seen so far. atEnd_ decides
 * whether canFetchMore allows another read. Any failed read stores its error in readError_, emits
 * readFailed, and stops further paging.
 */
#include "gui/clients/clientlistmodel.h"

#include "gui/clients/clientstexts.h"
#include "gui/common/uihelpers.h"

namespace zemtal::ui {

namespace {
// Columns 0 to 2 map to code, first name and last name, and any other index falls through to
// group. The returned reference lives only as long as c.
const QString& column(const data::ListedClient& c, int n) {
    switch (n) {
    case 0:
        return c.code;
    case 1:
        return c.firstName;
    case 2:
        return c.lastName;
    default:
        return c.group;
    }
}
} // namespace

ClientListModel::ClientListModel(const data::Store& store, QObject* parent)
    : QAbstractTableModel(parent), clients_(store) {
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
    // atEnd_ starts out true, so it must be cleared here or readPage would return nothing.
    atEnd_ = false;
    readError_.clear();
    if (const data::Result r = clients_.listCount(field_, value_, total_); !r) {
        // When the count fails, total shows 0, but the first page is still attempted.
        total_ = 0;
        failed(r.error);
    }
    rows_ = readPage();
    endResetModel();
}

void ClientListModel::failed(const QString& error) {
    readError_ = error;
    emit readFailed(error);
}

QList<data::ListedClient> ClientListModel::readPage() {
    QList<data::ListedClient> page;
    if (atEnd_) return page;
    // The page size is the number of rows already read, kept within 256 and 4096. For example,
    // with 0 rows read the page is 256, then 256 again, then 512 and 1024, and from 4096 rows read
    // it stays at 4096.
    const int size = int(qBound(qsizetype(kPage), rows_.size(), qsizetype(kLargestPage)));
    // One row more than a page tells whether another page follows.
    // Read on after the last row read: a row deleted or added meanwhile shifts nothing.
    const qint64 after = rows_.isEmpty() ? 0 : rows_.last().rowId;
    if (const data::Result r = clients_.listPage(field_, value_, after, size + 1, page); !r) {
        // A failed read marks the end, so the view stops calling fetchMore and the list keeps the
        // rows it already has.
        atEnd_ = true;
        failed(r.error);
        return {};
    }
    // For example, asking for 257 rows and getting 257 means more rows follow, so the extra row is
    // dropped. Getting 100 means this was the last page.
    atEnd_ = page.size() <= size;
    if (!atEnd_) page.removeLast();
    return page;
}

QString ClientListModel::codeAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].code : QString();
}

int ClientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClientListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
    // Only the row is bounds-checked; any out-of-range column is resolved by column() to the
    // group.
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    if (role == Qt::DisplayRole) {
        const QString& value = column(rows_[index.row()], index.column());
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
    const QList<data::ListedClient> page = readPage();
    // An empty page inserts nothing, because beginInsertRows must never be given a last row that
    // comes before its first.
    if (page.isEmpty()) return;
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size() + page.size() - 1));
    rows_.append(page);
    endInsertRows();
}

} // namespace zemtal::ui
