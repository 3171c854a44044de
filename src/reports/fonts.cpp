/*
 * Chooses the font families the reports paint with by asking Qt's font database at call time.
 * persianFamily tries a fixed preference list, then any installed family, then the application
 * font. latinFamilies keeps whichever of two faces are installed, in order.
 */
#include "reports/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace zemtal::reports {

QString persianFamily() {
    static const QStringList preferred = {
        QStringLiteral("Noto Sans Arabic UI"),
        QStringLiteral("Noto Sans Arabic"),
        QStringLiteral("Vazirmatn"),
        QStringLiteral("Noto Naskh Arabic UI"),
        QStringLiteral("Noto Naskh Arabic"),
        QStringLiteral("Nazli"),
        QStringLiteral("Homa"),
        QStringLiteral("DejaVu Sans"),
    };
    const QStringList installed = QFontDatabase::families();
    // A listed family counts only if it is installed (matched case-insensitively) and Qt reports
    // Arabic among its writing systems, so a listed face that cannot shape Arabic is passed over.
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive) &&
            QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic))
            return family;
    }
    // Fallback: the first installed family, in database order, that covers Arabic, with private
    // families excluded.
    for (const QString& family : installed) {
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic) &&
            !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    // Reached only when no installed family covers Arabic.
    return QGuiApplication::font().family();
}

QStringList latinFamilies() {
    const QStringList installed = QFontDatabase::families();
    QStringList latin;
    // Unlike persianFamily, this match is case-sensitive. When neither face is installed the list
    // is empty.
    for (const char* f : {"Noto Sans", "DejaVu Sans"})
        if (installed.contains(QString::fromLatin1(f))) latin << QString::fromLatin1(f);
    return latin;
}

} // namespace zemtal::reports
