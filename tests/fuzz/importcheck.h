#pragma once
// What every import must give, whatever the bytes it was handed: only answers (1, 2 or
// nothing) when it succeeds, a reason when it fails. A breach stops the run.
#include <QLatin1String>
#include <QString>

#include "reports/answerimport.h"

namespace zemtal::fuzzing {

// The configuration of a real import: the form's marker sheet.
inline reports::ExchangeConfig importConfig() {
    reports::ExchangeConfig config;
    config.sheetName = QStringLiteral("ZEMTAL-II");
    return config;
}

inline void checkImport(const reports::ImportResult& r) {
    if (r.ok()) {
        for (const QString& a : r.answers.items)
            if (!a.isEmpty() && a != QLatin1String("1") && a != QLatin1String("2")) __builtin_trap();
    } else if (r.reason.isEmpty()) {
        __builtin_trap();
    }
}

} // namespace zemtal::fuzzing
