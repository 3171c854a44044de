/*
 * Turns a skin number typed in a field into one within kFirst..kLast, and puts a skin's style
 * sheet on a window. apply reads the numbered skin file from the data folder, and applyCurrent
 * takes the current skin's sheet. Both go through applySheet, which sets nothing for a null window
 * or an empty sheet.
 */
#include "skin.h"

#include <QFile>
#include <QWidget>

#include "datafolder.h"
#include "digitfilter.h"
#include "skins.h"

namespace zemtal::ui::skin {

int clamp(int number)
{
    return number < kFirst ? kFirst : number > kLast ? kLast : number;
}

// Blank or non-digit text gives kFirst. A number above kLast, or one too long for toLongLong to
// parse, gives kLast. Anything else goes through clamp, so 0 also becomes kFirst.
int fromField(const QString& text)
{
    const QString t = withAsciiDigits(text.trimmed());
    if (t.isEmpty() || !isDigitsOnly(t))
        return kFirst;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n > kLast)   // a number too long for the type is far above 48 too
        return kLast;
    return clamp(static_cast<int>(n));
}

namespace {
// Returning false without setting an empty sheet leaves the window's present style in place when a
// skin file or the current sheet is empty.
bool applySheet(QWidget* window, const QString& sheet)
{
    if (!window || sheet.isEmpty())
        return false;
    window->setStyleSheet(sheet);
    return true;
}
} // namespace

bool apply(QWidget* window, const data::DataFolder& folder, int number)
{
    QFile f(data::skinFile(folder, number));
    // A file that cannot be opened or fully read leaves the window as it was and returns false.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    return applySheet(window, QString::fromUtf8(bytes));
}

bool applyCurrent(QWidget* window, const data::DataFolder& folder)
{
    return applySheet(window, data::currentSkinStyleSheet(folder));
}

} // namespace zemtal::ui::skin
