/*
 * Reduces the raw text values read from answer files and spreadsheets to stored answers, and
 * formats numbers and refusals for messages. answersFromValues sends each of the kItemCount values
 * through answerFromValue. It either stores the accepted text or lists the item number with its
 * trimmed value as refused.
 */
#include "reports/answervalues.h"

#include <QStringList>
#include <cmath>

namespace zemtal::reports {

std::optional<QString> answerFromValue(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return QString();
    if (v == QLatin1String("1") || v == QLatin1String("2")) return v;
    return std::nullopt;
}

LoadedAnswers answersFromValues(const RawValues& values) {
    LoadedAnswers out;
    for (int n = 1; n <= data::kItemCount; ++n) {
        if (const auto answer = answerFromValue(values[n - 1]))
            out.items[n - 1] = *answer;
        else
            out.refused.append({n, values[n - 1].trimmed()});
    }
    return out;
}

QString numberText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Whole values below 1e15 go through qint64, so 1.0 prints "1"; fractional or larger ones fall
    // to 15 significant digits, e.g. 2.5 gives "2.5".
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString refusedList(const QList<RefusedAnswer>& refused) {
    QStringList parts;
    for (const RefusedAnswer& r : refused) {
        QString v = r.value;
        if (v.size() > 24) v = v.left(24) + QStringLiteral("...");
        parts << QStringLiteral("%1 (\"%2\")").arg(r.item).arg(v);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace zemtal::reports
