/*
 * Turns CSV text into rows of fields with a single-pass state machine, and turns fields and rows
 * back into CSV, quoting only fields that need it.
 */
#include "data/csv.h"

namespace zemtal::data {

bool parseCsv(const QString& input, QList<QStringList>& rows, QString* error) {
    QString text = input;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList row;
    QString field;
    bool quoted = false;
    // A quote opens a quoted field only before any other character of the field; in ab"c the quote
    // stays literal text.
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 0;
    auto endRow = [&]() {
        row << field;
        rows << row;
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote yields one quote: "a""b" reads as a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    // Text after the closing quote joins the same field: "a"b reads as ab.
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes still count, so later line numbers stay right.
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            endRow();
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        if (error) *error = QStringLiteral("line %1: unterminated quote").arg(quoteLine);
        return false;
    }
    // A final row is added only when it holds something, so a trailing line break adds no empty
    // row, while a last field of just "" still counts.
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) endRow();
    return true;
}

QString csvField(const QString& value) {
    bool needsQuotes = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // Only a comma, quote, CR or LF forces quoting; leading spaces are written bare.
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\r') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) return value;
    QString q = value;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvRow(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) out << csvField(f);
    return out.join(QLatin1Char(','));
}

} // namespace zemtal::data
