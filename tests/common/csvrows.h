#pragma once
// CSV text as Qt lists, for tests that look at files the system wrote or ships.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include "scoring/csv.h"

namespace zemtal::testing {

// The records of the text (blank lines left out); false when the text is malformed.
inline bool readCsvRows(const QByteArray& text, QList<QStringList>& rows) {
    std::vector<CsvRecord> records;
    if (readCsv(std::string_view(text.constData(), std::size_t(text.size())), records)) return false;
    for (const CsvRecord& r : records) {
        QStringList row;
        for (const std::string& f : r.fields) row << QString::fromStdString(f);
        rows << row;
    }
    return true;
}

} // namespace zemtal::testing
