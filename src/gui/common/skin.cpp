#include "gui/common/skin.h"

#include <QColor>
#include <QFile>
#include <QWidget>

#include "data/datafolder.h"
#include "data/skins.h"
#include "gui/common/digitfilter.h"

namespace zemtal::ui::skin {

int clamp(int number) {
    return number < kFirst ? kFirst : number > kLast ? kLast : number;
}

int fromField(const QString& text) {
    const QString t = withAsciiDigits(text.trimmed());
    if (t.isEmpty() || !isDigitsOnly(t)) return kFirst;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n > kLast) // a number too long for the type is far above 48 too
        return kLast;
    return clamp(static_cast<int>(n));
}

namespace {

// `share` parts in 100 of b mixed into a.
QColor mix(const QColor& a, const QColor& b, int share = 50) {
    const auto channel = [share](int x, int y) { return (x * (100 - share) + y * share) / 100; };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// What every skin needs in this program beyond its colours: a visible check-box box, a
// greyed caption on a command that is not available, every second row of a list a shade
// of the list's own background (Qt's default shade is a light grey whatever the skin, so
// the light text of a dark skin would vanish on it).
QString supplement(int number) {
    const data::SkinPalette* p = data::skinPalette(number);
    const QColor border(p ? p->border : "#8a8a8a");
    const QColor base(p ? p->base : "#ffffff");
    const QColor baseText(p ? p->baseText : "#000000");
    const QColor highlight(p ? p->highlight : "#3d6fb5");
    const QColor disabled = p ? mix(QColor(p->buttonText), QColor(p->button)) : QColor("#8a8a8a");
    const QColor alternate = mix(base, baseText, 8);
    return QStringLiteral("\nQCheckBox::indicator { width: 15px; height: 15px; border: 1px solid %1;"
                          " border-radius: 3px; background-color: %2; }"
                          "\nQCheckBox::indicator:checked { background-color: %3; }"
                          "\nQPushButton:disabled, QToolButton:disabled { color: %4; }"
                          "\nQAbstractItemView { alternate-background-color: %5; }"
                          "\n")
        .arg(border.name(), base.name(), highlight.name(), disabled.name(), alternate.name());
}

bool applySheet(QWidget* window, const QString& sheet, int number) {
    if (!window || sheet.isEmpty()) return false;
    window->setStyleSheet(sheet + supplement(number));
    return true;
}

} // namespace

bool apply(QWidget* window, const data::DataFolder& folder, int number) {
    QFile f(data::skinFile(folder, number));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    return applySheet(window, QString::fromUtf8(bytes), number);
}

bool applyCurrent(QWidget* window, const data::DataFolder& folder) {
    return applySheet(window, data::currentSkinStyleSheet(folder), data::currentSkinField(folder).toInt());
}

} // namespace zemtal::ui::skin
