#pragma once
// The fonts of every page the program paints or writes: a Persian-capable family chosen
// explicitly (never the platform's default), and a Latin sans face for codes and numbers.
#include <QString>
#include <QStringList>

namespace zemtal::reports {

// The first installed family of a list of Persian-capable faces (Noto Sans Arabic,
// Noto Naskh Arabic, the FarsiWeb faces...); the default family when none is.
QString persianFamily();

// Installed Latin sans faces in order of preference (Noto Sans, DejaVu Sans).
QStringList latinFamilies();

} // namespace zemtal::reports
