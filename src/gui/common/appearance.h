#pragma once
// The look shared by every window: right to left, a Persian-capable font chosen
// explicitly, and the application's names.
#include <QFont>
#include <QString>

class QApplication;

namespace zemtal::ui {

// The first installed family of a list of Persian-capable faces (Noto Sans Arabic,
// Noto Naskh Arabic, the FarsiWeb faces...); the application's default family when none is.
QString persianFamily();

// The interface font: the Persian family at a size that reads well on a desktop screen.
QFont interfaceFont();

// Loads Qt's Persian translations (qtbase_fa) into the application once; false when they
// are not installed (Qt's dialogs then speak English).
bool installPersianQtTranslations(QApplication& app);

// Right to left, Qt's Persian translations, the interface font, the application and
// organisation names.
void setUpApplication(QApplication& app);

} // namespace zemtal::ui
