/*
 * Lays out and paints the printed report. The constructor loads the template (or the default) and
 * an optional logo, recording problems as warnings, then splits the interpretation into lines
 * placed on pages. paintPage draws one page in twips from the template objects, the placed lines,
 * the labels, the page number and the demo mark. print and pageImage scale a painter from twips to
 * a paged device or an image, and writePdf runs print through a QPdfWriter into a QSaveFile. The
 * page split is made once, in the constructor, so every later call paints the same pages.
 */
#include "reports/report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include "reports/pagepaint.h"
#include "reports/pagetexts.h"
#include "scoring/scoresheet.h"

namespace zemtal::reports {

using profile::drawText;
using profile::profileFont;

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

// Template boxes are in millimetres; for example 25.4 mm becomes 1440 twips.
QRectF twips(const Box& b) {
    return QRectF(b.x * kTwipsPerMm, b.y * kTwipsPerMm, b.w * kTwipsPerMm, b.h * kTwipsPerMm);
}

QFont fontFor(const TextStyle& s, const QString& text) {
    // Latin-only texts (the title, contact lines) take the Latin face first.
    const bool persian = text.isRightToLeft();
    return profileFont(s.size, s.bold, true, persian ? profile::Script::Persian : profile::Script::Latin);
}

// The rectangle of `size` fitted into `box`, aspect kept, centred.
QRectF fitted(const QSizeF& size, const QRectF& box) {
    // An empty source size gives an empty rectangle instead of dividing by zero.
    if (size.isEmpty()) return {};
    // Example: a 200×100 image in a 100×100 box gives s = 0.5, and the 100×50 result is centred 25
    // below the box top.
    const double s = std::min(box.width() / size.width(), box.height() / size.height());
    const QSizeF out = size * s;
    return QRectF(box.center() - QPointF(out.width() / 2, out.height() / 2), out);
}

void paintFrame(QPainter& p, const QRectF& r, const TextStyle& s, const QColor& fillOverride = QColor()) {
    // The default, invalid fillOverride falls back to the style's fill. An invalid fill or border
    // colour skips that part of the frame.
    const QColor fill = fillOverride.isValid() ? fillOverride : s.fill;
    if (fill.isValid()) p.fillRect(r, fill);
    if (s.border.isValid()) {
        p.setPen(profile::cosmeticPen(s.border));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void paintText(QPainter& p, const QRectF& r, const QString& text, const TextStyle& s) {
    if (text.isEmpty()) return;
    p.setPen(s.color);
    p.setFont(fontFor(s, text));
    // Justified styles are drawn right aligned here; only the interpretation layout justifies
    // text. Wrapping is always on.
    const Qt::Alignment h = s.align == Qt::AlignJustify ? Qt::AlignRight : s.align;
    const QRectF inner = r.adjusted(60, 0, -60, 0); // a little air inside framed boxes
    drawText(p, inner, text, h | Qt::AlignVCenter, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
             true);
}

QString withoutCrLf(QString s) {
    // CR LF and lone CR both become LF, and trimming drops the CR LF that ends each contact line,
    // so no blank line trails the text.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.trimmed();
}

} // namespace

double mmToTwips(double mm) {
    return mm * kTwipsPerMm;
}

// Held through shared pointers in paragraphs_; PlacedLine::paragraph indexes into that list.
struct Report::Paragraph {
    QTextLayout layout;
    double lineSpacing = 0;
};

Report::Report(const ReportRequest& request, const ReportSources& sources)
    : request_(request), sources_(sources) {
    // A template that fails to load still supplies its layout, and its error becomes only a
    // warning, so a Report is always built.
    if (sources_.templatePath.isEmpty()) {
        layout_ = defaultTemplate();
    } else {
        const TemplateLoad load = loadTemplate(sources_.templatePath);
        layout_ = load.layout;
        if (!load.ok()) warnings_ << load.error;
    }
    if (!sources_.logoPath.isEmpty()) {
        const QString name = QDir::toNativeSeparators(sources_.logoPath);
        if (!QFileInfo::exists(sources_.logoPath)) {
            warnings_ << QStringLiteral("%1: the file does not exist").arg(name);
        } else {
            QImageReader reader(sources_.logoPath);
            reader.setDecideFormatFromContent(true);
            // The size is read before decoding, so a picture over 50 million pixels is refused
            // without being decoded. When the size is unknown the check is skipped and read()
            // decides. On any warning logo_ stays null and Picture2 shows only its frame.
            if (reader.size().isValid() &&
                qint64(reader.size().width()) * reader.size().height() > 50'000'000)
                warnings_ << QStringLiteral("%1: the picture is too large").arg(name);
            else if (!reader.read(&logo_))
                warnings_ << QStringLiteral("%1: %2").arg(name, reader.errorString());
        }
    }
    // Runs last because it reads the final layout_.
    layOutInterpretation();
}

QSizeF Report::pageSize() const {
    return QSizeF(layout_.pageWidth * kTwipsPerMm, layout_.pageHeight * kTwipsPerMm);
}

QColor Report::memo1Fill() const {
    const TemplateObject* memo1 = layout_.object(ObjectName::Memo1);
    // With no interpretation the panel takes the window colour, otherwise Memo1's own fill. A
    // missing Memo1 gives an invalid colour, which paintFrame treats as no override.
    if (request_.interpretation.isEmpty()) return sources_.windowColour;
    return memo1 ? memo1->style.fill : QColor();
}

void Report::layOutInterpretation() {
    pages_.clear();
    paragraphs_.clear();
    // pages_ always holds at least one page, even without Memo4 or any text.
    pages_.append(Page{});
    const TemplateObject* memo4 = layout_.object(ObjectName::Memo4);
    if (!memo4 || request_.interpretation.isEmpty()) return;

    QString text = request_.interpretation;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing line breaks would only push blank lines onto a further page.
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);

    const QFont font = profileFont(memo4->style.size, memo4->style.bold);
    const QFontMetricsF fm(font);
    const double spacing = fm.lineSpacing();
    QTextOption option(memo4->style.align | Qt::AlignAbsolute);
    // For justified text the absolute flag is dropped, leaving plain AlignJustify.
    if (memo4->style.align == Qt::AlignJustify) option.setAlignment(Qt::AlignJustify);
    option.setTextDirection(Qt::RightToLeft);
    // A word wider than the box is broken anywhere rather than overflowing it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QRectF region = twips(memo4->box);
    // Every page after the first uses the continuation box.
    const QRectF further = twips(*layout_.continuation);
    double y = region.top();
    int page = 0;
    const QStringList paras = text.split(QLatin1Char('\n'));
    for (int pi = 0; pi < paras.size(); ++pi) {
        auto para = std::make_shared<Paragraph>();
        para->lineSpacing = spacing;
        para->layout.setText(paras[pi]);
        para->layout.setFont(font);
        para->layout.setTextOption(option);
        para->layout.setCacheEnabled(true);
        para->layout.beginLayout();
        int lineIndex = 0;
        for (;;) {
            QTextLine line = para->layout.createLine();
            if (!line.isValid()) break;
            // A line that would pass the bottom (with half a twip of tolerance for rounding)
            // starts a new page. The check comes before setLineWidth, so each line is broken to
            // the width of the box on the page it lands on.
            if (y + spacing > region.bottom() + 0.5) { // this line goes onto the next page
                ++page;
                pages_.append(Page{});
                region = further;
                y = region.top();
            }
            line.setLineWidth(region.width());
            // Each line is laid out at the origin and only its page position is recorded. Lines
            // are stacked by the font's lineSpacing, not by the layout's own line heights.
            line.setPosition(QPointF(0, 0));
            // paragraphs_.size() is the index this paragraph receives when it is appended below.
            pages_[page].lines.append(
                PlacedLine{int(paragraphs_.size()), lineIndex, QPointF(region.left(), y)});
            y += spacing;
            ++lineIndex;
        }
        para->layout.endLayout();
        paragraphs_.append(para);
    }
}

void Report::paintPage(QPainter& p, int index) const {
    const bool first = index == 0;
    // Only a kind whose leadingNumber is 1 gets content. Other kinds paint frames, labels, the
    // page number and the demo mark, an empty form.
    const bool fill = leadingNumber(request_.kind.toStdString()) == 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(QRectF(QPointF(0, 0), pageSize()), Qt::white);

    // A vector page is preferred, painted under fitTransform and clipped to the box. Otherwise the
    // raster image is fitted inside a 20-twip margin. When not filling, only the frame is drawn.
    auto picture = [&](const TemplateObject& o, const QImage& image, const VectorPage* vector) {
        const QRectF r = twips(o.box);
        paintFrame(p, r, o.style);
        if (!fill) return;
        if (vector && *vector) {
            p.save();
            p.setClipRect(r);
            p.setTransform(profile::fitTransform(vector->design, r), true);
            vector->paint(p);
            p.restore();
        } else if (!image.isNull()) {
            p.drawImage(fitted(image.size(), r.adjusted(20, 20, -20, -20)), image);
        }
    };

    // Memo1 first: the panel the interpretation stands on.
    if (const TemplateObject* memo1 = layout_.object(ObjectName::Memo1); memo1 && (first || memo1->repeat))
        paintFrame(p, twips(memo1->box), memo1->style, fill ? memo1Fill() : QColor());

    for (const TemplateObject& o : layout_.objects) {
        // Objects without repeat appear on the first page only.
        if (!first && !o.repeat) continue;
        const QRectF r = twips(o.box);
        switch (o.name) {
        case ObjectName::Picture1:
            picture(o, request_.pageImage, &request_.page);
            break;
        case ObjectName::Picture2:
            picture(o, logo_, nullptr);
            break;
        case ObjectName::Picture4:
            picture(o, sources_.scoringWindowImage, nullptr);
            break;
        case ObjectName::Memo1:
        case ObjectName::Memo4:
            break;
        default: {
            paintFrame(p, r, o.style);
            if (!fill) break;
            QString text;
            // At most one of these matches the object's name; any other object gets empty text,
            // which paintText skips.
            if (o.name == ObjectName::Memo25 || o.name == ObjectName::Memo6) text = sources_.clinicAddress;
            if (o.name == ObjectName::Memo3) text = sources_.summaryLine;
            if (o.name == ObjectName::Memo5) text = withoutCrLf(sources_.contactLines);
            if (o.name == ObjectName::Memo11) text = request_.title;
            paintText(p, r, text, o.style);
        }
        }
    }

    // The interpretation lines of this page.
    if (fill && index < pages_.size()) {
        const TemplateObject* memo4 = layout_.object(ObjectName::Memo4);
        // Lines draw in this pen colour, black when Memo4 is missing.
        p.setPen(memo4 ? memo4->style.color : QColor(Qt::black));
        for (const PlacedLine& l : pages_[index].lines) {
            // Each recorded origin is where its line, laid out at (0, 0), is drawn.
            const QTextLine line = paragraphs_[l.paragraph]->layout.lineAt(l.line);
            line.draw(&p, l.origin);
        }
    }

    for (const TemplateLabel& l : layout_.labels)
        if (first || l.repeat) paintText(p, twips(l.box), l.text, l.style);
    // Page numbers appear only in multi-page reports: the template text's first two placeholders
    // receive index + 1 and the page count.
    if (layout_.pageNumber && pageCount() > 1) {
        const QString text = layout_.pageNumber->text.arg(index + 1).arg(pageCount());
        paintText(p, twips(layout_.pageNumber->box), text, layout_.pageNumber->style);
    }
    if (sources_.demo && layout_.demoMark)
        paintText(p, twips(layout_.demoMark->box),
                  QString::fromUtf8(profile::text::kDemoBannerFa) + QStringLiteral("  |  ") +
                      QString::fromUtf8(profile::text::kDemoBanner),
                  layout_.demoMark->style);
    p.restore();
}

bool Report::print(QPagedPaintDevice& device, QString* error) const {
    QPainter p;
    if (!p.begin(&device)) {
        if (error) *error = QStringLiteral("the output could not be started");
        return false;
    }
    // Twips to device units. Example: at 96 dpi a twip is 96/1440 ≈ 0.067 units, so a 210 mm page
    // (11906 twips) spans about 794.
    const double sx = device.logicalDpiX() / 1440.0, sy = device.logicalDpiY() / 1440.0;
    for (int i = 0; i < pageCount(); ++i) {
        // newPage is needed before every page but the first. On failure the painter is ended and
        // the failing page is named.
        if (i > 0 && !device.newPage()) {
            if (error) *error = QStringLiteral("page %1 could not be started").arg(i + 1);
            p.end();
            return false;
        }
        p.save();
        p.scale(sx, sy);
        paintPage(p, i);
        p.restore();
    }
    if (!p.end()) {
        if (error) *error = QStringLiteral("the output could not be completed");
        return false;
    }
    return true;
}

QImage Report::pageImage(int index, int width) const {
    const QSizeF size = pageSize();
    // Example: a 210×297 mm page at width 800 gives s = 800/11906 ≈ 0.0672 and a height of
    // round(16838·0.0672) = 1131.
    const double s = width / size.width();
    QImage image(QSize(width, qRound(size.height() * s)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(s, s);
    paintPage(p, index);
    return image;
}

QString writePdf(const Report& report, const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("%1: %2").arg(name, file.errorString());
    {
        // The writer lives in this block so it is gone before commit. Its 96 dpi resolution is the
        // logical DPI that print scales twips by.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("ZEMTAL-II report"));
        writer.setCreator(QStringLiteral("ZEMTAL-II"));
        writer.setResolution(96);
        // The page is the layout's size in millimetres with zero margins, matching pageSize, so
        // the twips design covers the whole sheet.
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(report.layout().pageWidth, report.layout().pageHeight), QPageSize::Millimeter),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QString error;
        if (!report.print(writer, &error)) {
            // Discards the temporary output; an existing file at path is left as it was.
            file.cancelWriting();
            return QStringLiteral("%1: %2").arg(name, error);
        }
    }
    // Only commit replaces the target file, and an empty string means success.
    if (!file.commit()) return QStringLiteral("%1: %2").arg(name, file.errorString());
    return {};
}

} // namespace zemtal::reports
