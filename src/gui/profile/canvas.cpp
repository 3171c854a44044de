#include "gui/profile/canvas.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextOption>

#include "gui/common/appearance.h"
#include "gui/common/owntexts.h"

namespace zemtal::profile {

namespace {

// The application's Persian family and a Latin sans face, in the order asked for.
QStringList pickFamilies(Script script) {
    const QStringList installed = QFontDatabase::families();
    QStringList latin;
    for (const char* f : {"Noto Sans", "DejaVu Sans"})
        if (installed.contains(QString::fromLatin1(f))) latin << QString::fromLatin1(f);
    const QString persian = ui::persianFamily();
    return script == Script::Persian ? QStringList{persian} + latin : latin + QStringList{persian};
}

} // namespace

QFont profileFont(double points, bool bold, bool twips, Script script) {
    static const QStringList persianFirst = pickFamilies(Script::Persian);
    static const QStringList latinFirst = pickFamilies(Script::Latin);
    QFont f;
    f.setFamilies(script == Script::Persian ? persianFirst : latinFirst);
    if (twips)
        f.setPixelSize(qRound(points * 20));
    else
        f.setPointSizeF(points);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPen cosmeticPen(const QColor& c, double width, Qt::PenStyle style) {
    QPen pen(c, width, style);
    pen.setCosmetic(true);
    return pen;
}

QTransform fitTransform(const QRectF& design, const QRectF& target) {
    const double s = std::min(target.width() / design.width(), target.height() / design.height());
    const double dx = target.left() + (target.width() - design.width() * s) / 2 - design.left() * s;
    const double dy = target.top() + (target.height() - design.height() * s) / 2 - design.top() * s;
    return QTransform(s, 0, 0, s, dx, dy);
}

void drawText(QPainter& p, const QRectF& r, const QString& s, Qt::Alignment align, Qt::LayoutDirection dir,
              bool wrap) {
    if (s.isEmpty()) return;
    QTextOption o(align | Qt::AlignAbsolute);
    o.setTextDirection(dir);
    o.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    p.drawText(r, s, o);
}

ProfileCanvas::ProfileCanvas(const QRectF& design, PaintFn paint, QWidget* parent)
    : QWidget(parent), design_(design), paint_(std::move(paint)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ProfileCanvas::sizeHint() const {
    return (design_.size() / 13).toSize(); // about 110 px per inch
}

QSize ProfileCanvas::minimumSizeHint() const {
    return (design_.size() / 40).toSize();
}

void ProfileCanvas::paintPage(QPainter& p, const QRectF& target) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setTransform(fitTransform(design_, target), true);
    paint_(p);
    p.restore();
}

void ProfileCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The page is paper whatever the skin: its black ink stays readable on a dark skin too.
    p.fillRect(rect(), kPaper);
    paintPage(p, QRectF(rect()));
}

void offerOnlyWhenHandled(QWidget* command, bool handled) {
    if (!command || handled) return;
    command->setEnabled(false);
    command->setToolTip(QString::fromUtf8(ui::own::kNotAvailableYet));
}

void bringBack(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zemtal::profile
