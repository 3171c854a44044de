#pragma once
// Client operations on the main database: each one is a single transaction, so no window
// ever sees half a client. A client is found by its code compared as text ("12" is not
// "012"); when a code occurs in several rows of a table, the first in storage order counts.
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "data/result.h"
#include "data/store.h"

namespace zemtal::data {

// The client's IDE row.
struct Client {
    QString code;           // Code
    QString firstName;      // FName
    QString lastName;       // LName
    QString sex;            // Geschlecht
    QString age;            // Alt
    QString marital;        // Heiraten
    QString education;      // Bildung
    QString group;          // Group
    QString admition;       // admition (inpatient status)
    QString date;           // Datum
    QString time;           // Time
    QString interpretation; // Taf
    bool operator==(const Client&) const = default;
};

// Items 1..175 as stored: "1" true, "2" false, empty unanswered. answers[n - 1] is item n.
using AnswerSheet = std::array<QString, kItemCount>;

// Items changed on a sheet since it was read: item number (1..175) -> "1", "2" or empty.
using AnswerChanges = std::map<int, QString>;

struct ClientAnswers {
    AnswerSheet items;
    bool hasAnswerRow = false; // items 1..100 come from a row that exists
    bool hasB2Row = false;     // items 101..175 likewise
};

// One line of the client list: an IDE row's code, names and group, and where it is stored.
struct ListedClient {
    qint64 rowId = 0;
    QString code;      // Code
    QString firstName; // FName
    QString lastName;  // LName
    QString group;     // Group
};

// One stored client as read for export: every text as UTF-8, valid only while the callback
// that receives it runs. A missing value reads as empty.
struct StoredClient {
    std::array<std::string_view, 12> fields;        // IDE fields in column order, Code ... Taf
    std::array<std::string_view, kItemCount> items; // items[n - 1] is item n
    bool hasAnswerRow = false;
    bool hasB2Row = false;
};

// Which rows a deletion or repair touched.
struct RowsTouched {
    bool ide = false;
    bool answer = false;
    bool b2 = false;
};

class Clients {
public:
    explicit Clients(const Store& store);

    // The first IDE row with this code.
    std::optional<Client> find(const QString& code) const;
    bool exists(const QString& code) const;

    // Registration: the IDE row, an Answer row (Code) and a B2 row (Code, Group) with
    // every item empty, all or nothing. Does not check the fields (see registration.h)
    // except the code: a code taken by another client (registered by another program
    // since the checks ran, too) is refused with the registration's "code taken" text and
    // *codeTaken set. The look-up and the rows are one write transaction.
    Result create(const Client& client, bool* codeTaken = nullptr);
    // Registration under the next free code (see proposeCode; "1" when IDE is empty),
    // proposed inside the same write transaction as the rows, so two programs registering
    // at once never get the same code. client.code is set to the code used.
    Result createWithNextCode(Client& client);

    // Saves the client's identity fields into the first IDE row with client.code: names,
    // sex, age, marital status, education, group, inpatient status and date. The code is
    // the key; the registration time and the interpretation (Taf) stay as stored.
    Result update(const Client& client);
    // Saves the interpretation text (Taf) of the client.
    Result saveInterpretation(const QString& code, const QString& text);

    // Deletes the first IDE, Answer and B2 row with this code, whichever exist, all or
    // nothing. Fails (deleting nothing) when none exists.
    Result remove(const QString& code, RowsTouched* removed = nullptr);

    // The client's answers from the first Answer and B2 rows with this code; nullopt when
    // neither row exists.
    std::optional<ClientAnswers> answers(const QString& code) const;
    // Writes all 175 items (Answer and B2 in one transaction). The client must be
    // registered; a missing Answer/B2 row is added first, within the same transaction.
    Result setAnswers(const QString& code, const AnswerSheet& items);

    // Writes only the changed items of the client's first Answer and B2 rows (a missing
    // row is added) and, when details is given, the identity fields as update() does, all
    // in one transaction. Items not in changes keep what is stored, whatever it is. With
    // details the client must be registered; without, an Answer row is enough.
    Result saveChanges(const QString& code, const AnswerChanges& changes, const Client* details = nullptr);

    // saveChanges for a window that shows answers read earlier (readAs): the changed items
    // are written only when each still holds what was read. When another workstation or
    // program changed one of them meanwhile, nothing is written, *conflict is set and
    // *current receives the stored answers, all checked and refused inside the write
    // transaction. Items the caller did not change are never compared: a change elsewhere
    // to another item is kept. details: also the identity fields, as saveChanges does.
    Result saveChangesIfUnchanged(const QString& code, const AnswerChanges& changes,
                                  const AnswerSheet& readAs, bool* conflict, AnswerSheet* current = nullptr,
                                  const Client* details = nullptr);

    // Item n (1..175); nullopt when its row does not exist or n is out of range.
    std::optional<QString> item(const QString& code, int n) const;
    Result setItem(const QString& code, int n, const QString& value);

    // Adds the Answer and/or B2 row, holding only the code, that the client lacks.
    Result addMissingAnswerRows(const QString& code, RowsTouched* added = nullptr);

    // The next free code: the leading number of the last IDE row's Code plus 1, increased
    // while taken; empty when IDE is empty.
    QString proposeCode() const;

    // The client list: every IDE row in storage order or, with a field, only the rows whose
    // field (an IDE field, matched in any case) equals value as text; an empty value also
    // matches a missing one. listPage reads the rows stored after afterRowId, at most limit
    // of them (keep the last one's rowId to read on), so rows deleted or added meanwhile
    // never shift the rest.
    Result listPage(const QString& field, const QString& value, qint64 afterRowId, int limit,
                    QList<ListedClient>& out) const;
    Result listCount(const QString& field, const QString& value, int& count) const;

    // Every client (the first IDE row of each code) in storage order with the first Answer
    // and B2 rows of the code, one callback per client (export); fn returns false to stop.
    // The clients are read a page at a time and the database's lock is let go between
    // pages, so other programs can write while a long read goes on.
    Result forEachStored(const std::function<bool(const StoredClient&)>& fn) const;

private:
    const Store* store_;
};

} // namespace zemtal::data
