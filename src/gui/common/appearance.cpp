#include "gui/common/appearance.h"

#include "reports/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "scoring/messages.h"

namespace zemtal::ui {

QString persianFamily() {
    return reports::persianFamily();
}

QFont interfaceFont() {
    QFont font(persianFamily());
    font.setPointSizeF(10.5);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool installPersianQtTranslations(QApplication& app) {
    // Qt's own texts (file chooser, message-box buttons, input boxes, context menus) in
    // Persian, from the translations Qt ships (Debian: qt6-translations-l10n).
    const QString name = QStringLiteral("qtbase_fa");
    if (app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

void setUpApplication(QApplication& app) {
    installPersianQtTranslations(app);
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setOrganizationName(QString::fromUtf8(kAppTitle));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    app.setFont(interfaceFont());
}

} // namespace zemtal::ui
