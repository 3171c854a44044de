#pragma once
// CSV reading and writing (RFC 4180: comma separated, fields with commas, quotes or line
// breaks are quoted, quotes doubled).
#include <QList>
#include <QString>
#include <QStringList>

namespace zemtal::data {

// Splits text into rows of fields. A UTF-8 byte-order mark and a final line break are
// ignored; CR LF and LF both end a row. False (with the line) on an unterminated quote.
bool parseCsv(const QString& text, QList<QStringList>& rows, QString* error = nullptr);

// One field as CSV (quoted when needed).
QString csvField(const QString& value);
// One row as CSV, without the line break.
QString csvRow(const QStringList& fields);

} // namespace zemtal::data
