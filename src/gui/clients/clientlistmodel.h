#pragma once
// The client list of the lookup window: IDE rows (code, first name, last name, group) in
// storage order, narrowed by one field. Rows are read a page at a time, each page with one
// query, as the view scrolls, so a table of 100,000 clients opens at once; showing a row
// never queries.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "data/clients.h"

namespace zemtal::ui {

class ClientListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The first page; each further page is as large as everything read so far, up to
    // kLargestPage, so a long scroll takes few reads and few repaints.
    static constexpr int kPage = 256;
    static constexpr int kLargestPage = 4096;

    explicit ClientListModel(const data::Store& store, QObject* parent = nullptr);

    // Every client; or only those whose field equals the value (as text).
    void showAll();
    void narrow(const QString& field, const QString& value);
    // Re-reads with the current narrowing.
    void reload();

    // Clients matching the narrowing (not only those read so far).
    int total() const { return total_; }
    QString codeAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Why the last read failed; empty when it did not.
    const QString& readError() const { return readError_; }

signals:
    // A read failed: the list holds what was read before it.
    void readFailed(const QString& error);

private:
    // The next page after the rows read so far.
    QList<data::ListedClient> readPage();
    void failed(const QString& error);

    data::Clients clients_;
    QString field_;
    QString value_;
    QList<data::ListedClient> rows_;
    bool atEnd_ = true;
    int total_ = 0;
    QString readError_;
};

} // namespace zemtal::ui
