/*
 * Sets the application's look: the Persian family from reports::persianFamily(), a 10.5-point
 * sans-serif interface font, right-to-left layout, and application and organisation names both set
 * to kAppTitle.
 */
#include "gui/common/appearance.h"

#include "reports/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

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

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setOrganizationName(QString::fromUtf8(kAppTitle));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    app.setFont(interfaceFont());
}

} // namespace zemtal::ui
