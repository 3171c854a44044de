#pragma once
// Client operations on the main database: each one is a single transaction, so no window
// ever sees half a client. A client is found by its code compared as text ("12" is not
// "012"); when a code occurs in several rows of a table, the first in storage order counts.
#include <QString>
#include <array>
#include <map>
#include <optional>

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

    // Every client (the first IDE row of each code) in storage order with its answers,
    // one callback per client (export). The callback returns false to stop.
    template <typename Fn>
    Result forEach(Fn&& fn) const;

    struct Row {
        Client client;
        ClientAnswers answers;
    };
    // Reads clients in storage order in pages (used by forEach).
    Result readPage(qint64 afterRowId, int limit, QList<Row>& out, qint64& lastRowId) const;

private:
    const Store* store_;
};

template <typename Fn>
Result Clients::forEach(Fn&& fn) const {
    qint64 after = 0;
    for (;;) {
        QList<Row> page;
        qint64 last = after;
        if (Result r = readPage(after, 2000, page, last); !r) return r;
        if (page.isEmpty()) return Result::success();
        for (const Row& row : page)
            if (!fn(row)) return Result::success();
        after = last;
    }
}

} // namespace zemtal::data
