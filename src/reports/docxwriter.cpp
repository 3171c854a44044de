/*
 * Builds a one-page Word document (.docx): a picture of the profile worksheet followed by an
 * identity line and the interpretation text, all right to left. Each package part is written as
 * XML by a small helper through xml(). docxPackage encodes the picture as PNG, assembles the parts
 * with their relationship lists and zips them in memory with QuaZip. writeDocx then writes those
 * bytes through QSaveFile. The ids that document.xml refers to must match those listed in
 * word/_rels/document.xml.rels.
 */
#include "reports/docxwriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <array>
#include <functional>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace zemtal::reports {

namespace {

// Namespaces of the parts.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kPackageRels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");

// A4 in twips, 2 cm margins; 635 EMU to the twip.
constexpr int kPageWidth = 11906, kPageHeight = 16838, kMargin = 1134;
// Text width: (11906 - 2 × 1134) = 9638 twips, times 635 gives 6,120,130 EMU, the width every
// picture is scaled to.
constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kTextWidthEmu = (kPageWidth - 2 * kMargin) * kEmuPerTwip;

// These ids are used in document.xml and the styles/image entries of document.xml.rels; renaming
// one means renaming it in both places, which the shared constants keep in step.
const QString kImageId = QStringLiteral("rIdPicture");
const QString kStylesId = QStringLiteral("rIdStyles");

using Writer = QXmlStreamWriter;

// Writing into a QByteArray gives UTF-8 output; the true argument marks the declaration
// standalone, and each part's content comes from the body lambda.
QByteArray xml(const std::function<void(Writer&)>& body) {
    QByteArray out;
    Writer w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    body(w);
    w.writeEndDocument();
    return out;
}

// Defaults give types by extension (rels, xml, png); the overrides give the three main parts their
// own types, which as .xml files would otherwise get application/xml.
QByteArray contentTypes() {
    return xml([](Writer& w) {
        w.writeDefaultNamespace(kContentTypes);
        w.writeStartElement(kContentTypes, QStringLiteral("Types"));
        auto def = [&](const char* ext, const char* type) {
            w.writeEmptyElement(kContentTypes, QStringLiteral("Default"));
            w.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(ext));
            w.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
        };
        def("rels", "application/vnd.openxmlformats-package.relationships+xml");
        def("xml", "application/xml");
        def("png", "image/png");
        auto part = [&](const char* name, const char* type) {
            w.writeEmptyElement(kContentTypes, QStringLiteral("Override"));
            w.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(name));
            w.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
        };
        part("/word/document.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
        part("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
        part("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
        w.writeEndElement();
    });
}

// Each entry is id, type and target; targets are relative to the folder of the part the list
// belongs to, which is why the word/_rels list uses styles.xml and media/profile.png.
QByteArray relationships(const QList<std::array<QString, 3>>& rels) {
    return xml([&](Writer& w) {
        w.writeDefaultNamespace(kPackageRels);
        w.writeStartElement(kPackageRels, QStringLiteral("Relationships"));
        for (const auto& [id, type, target] : rels) {
            w.writeEmptyElement(kPackageRels, QStringLiteral("Relationship"));
            w.writeAttribute(QStringLiteral("Id"), id);
            w.writeAttribute(QStringLiteral("Type"), type);
            w.writeAttribute(QStringLiteral("Target"), target);
        }
        w.writeEndElement();
    });
}

// Title and creator are fixed; the created time is the current UTC time in ISO form, typed as
// W3CDTF through xsi:type.
QByteArray coreProperties() {
    const QString cp =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    return xml([&](Writer& w) {
        w.writeNamespace(cp, QStringLiteral("cp"));
        w.writeNamespace(dc, QStringLiteral("dc"));
        w.writeNamespace(dcterms, QStringLiteral("dcterms"));
        w.writeNamespace(xsi, QStringLiteral("xsi"));
        w.writeStartElement(cp, QStringLiteral("coreProperties"));
        w.writeTextElement(dc, QStringLiteral("title"), QStringLiteral("ZEMTAL-II"));
        w.writeTextElement(dc, QStringLiteral("creator"), QStringLiteral("ZEMTAL-II"));
        w.writeStartElement(dcterms, QStringLiteral("created"));
        w.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        w.writeCharacters(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        w.writeEndElement();
        w.writeEndElement();
    });
}

// Right to left, justified: the paragraph properties every paragraph carries.
void paragraphProperties(Writer& w) {
    w.writeStartElement(kW, QStringLiteral("pPr"));
    w.writeEmptyElement(kW, QStringLiteral("bidi"));
    w.writeEmptyElement(kW, QStringLiteral("jc"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("both"));
    w.writeEndElement();
}

// Marks the run as right to left, matching the bidi paragraph properties.
void runProperties(Writer& w) {
    w.writeStartElement(kW, QStringLiteral("rPr"));
    w.writeEmptyElement(kW, QStringLiteral("rtl"));
    w.writeEndElement();
}

// An empty text gives a paragraph with properties but no run, a blank line; xml:space=preserve
// keeps the text's leading and trailing spaces.
void textParagraph(Writer& w, const QString& text) {
    w.writeStartElement(kW, QStringLiteral("p"));
    paragraphProperties(w);
    if (!text.isEmpty()) {
        w.writeStartElement(kW, QStringLiteral("r"));
        runProperties(w);
        w.writeStartElement(kW, QStringLiteral("t"));
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Fits the picture to the text width and keeps its aspect. For example, a 1000 × 1414 image gives
// cy = 6,120,130 × 1414 / 1000 = 8,653,863 EMU. Multiplying before dividing keeps precision in
// qint64, and a zero-width image gets height 0 rather than a division by zero.
void pictureParagraph(Writer& w, const QSize& size) {
    const qint64 cx = kTextWidthEmu;
    const qint64 cy = size.width() > 0 ? cx * size.height() / size.width() : 0;
    const QString scx = QString::number(cx), scy = QString::number(cy);
    w.writeStartElement(kW, QStringLiteral("p"));
    paragraphProperties(w);
    w.writeStartElement(kW, QStringLiteral("r"));
    runProperties(w);
    w.writeStartElement(kW, QStringLiteral("drawing"));
    w.writeStartElement(kWp, QStringLiteral("inline"));
    // An inline drawing with no distance to the text around it; the extent here and the ext in
    // xfrm below carry the same cx and cy.
    for (const char* d : {"distT", "distB", "distL", "distR"})
        w.writeAttribute(QString::fromLatin1(d), QStringLiteral("0"));
    w.writeEmptyElement(kWp, QStringLiteral("extent"));
    w.writeAttribute(QStringLiteral("cx"), scx);
    w.writeAttribute(QStringLiteral("cy"), scy);
    w.writeEmptyElement(kWp, QStringLiteral("docPr"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Profile"));
    w.writeAttribute(QStringLiteral("descr"), QStringLiteral("ZEMTAL-II profile worksheet"));
    w.writeStartElement(kWp, QStringLiteral("cNvGraphicFramePr"));
    w.writeEmptyElement(kA, QStringLiteral("graphicFrameLocks"));
    w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeStartElement(kA, QStringLiteral("graphic"));
    w.writeStartElement(kA, QStringLiteral("graphicData"));
    w.writeAttribute(QStringLiteral("uri"), kPic);
    w.writeStartElement(kPic, QStringLiteral("pic"));
    w.writeStartElement(kPic, QStringLiteral("nvPicPr"));
    w.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("profile.png"));
    w.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
    w.writeEndElement(); // nvPicPr
    w.writeStartElement(kPic, QStringLiteral("blipFill"));
    w.writeEmptyElement(kA, QStringLiteral("blip"));
    // The blip reaches the image through kImageId, which document.xml.rels resolves to
    // media/profile.png.
    w.writeAttribute(kR, QStringLiteral("embed"), kImageId);
    w.writeStartElement(kA, QStringLiteral("stretch"));
    w.writeEmptyElement(kA, QStringLiteral("fillRect"));
    w.writeEndElement();
    w.writeEndElement(); // blipFill
    w.writeStartElement(kPic, QStringLiteral("spPr"));
    w.writeStartElement(kA, QStringLiteral("xfrm"));
    w.writeEmptyElement(kA, QStringLiteral("off"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(kA, QStringLiteral("ext"));
    w.writeAttribute(QStringLiteral("cx"), scx);
    w.writeAttribute(QStringLiteral("cy"), scy);
    w.writeEndElement(); // xfrm
    w.writeStartElement(kA, QStringLiteral("prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(kA, QStringLiteral("avLst"));
    w.writeEndElement();
    w.writeEndElement(); // spPr
    w.writeEndElement(); // pic
    w.writeEndElement(); // graphicData
    w.writeEndElement(); // graphic
    w.writeEndElement(); // inline
    w.writeEndElement(); // drawing
    w.writeEndElement(); // r
    w.writeEndElement(); // p
}

QByteArray documentPart(const WordDocument& doc, const QSize& pictureSize) {
    return xml([&](Writer& w) {
        w.writeNamespace(kW, QStringLiteral("w"));
        w.writeNamespace(kR, QStringLiteral("r"));
        w.writeNamespace(kWp, QStringLiteral("wp"));
        w.writeNamespace(kA, QStringLiteral("a"));
        w.writeNamespace(kPic, QStringLiteral("pic"));
        w.writeStartElement(kW, QStringLiteral("document"));
        w.writeStartElement(kW, QStringLiteral("body"));
        // A paragraph break, the picture, two paragraph breaks, then the text block.
        textParagraph(w, QString());
        pictureParagraph(w, pictureSize);
        textParagraph(w, QString());
        textParagraph(w, doc.identityLine);
        if (!doc.interpretation.isEmpty()) {
            textParagraph(w, QString());
            QString text = doc.interpretation;
            // CRLF is folded first so it becomes one break, not two; a lone CR then counts as a
            // break as well. Each line, empty ones included, becomes its own paragraph, so
            // "a\r\n\r\nb" gives a, a blank paragraph, then b.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            for (const QString& line : text.split(QLatin1Char('\n'))) textParagraph(w, line);
        }
        // Section properties close the body: A4 size, 1134-twip margins all round, header and
        // footer at 709 twips, no gutter, and a right-to-left section.
        w.writeStartElement(kW, QStringLiteral("sectPr"));
        w.writeEmptyElement(kW, QStringLiteral("pgSz"));
        w.writeAttribute(kW, QStringLiteral("w"), QString::number(kPageWidth));
        w.writeAttribute(kW, QStringLiteral("h"), QString::number(kPageHeight));
        w.writeEmptyElement(kW, QStringLiteral("pgMar"));
        for (const char* side : {"top", "right", "bottom", "left"})
            w.writeAttribute(kW, QString::fromLatin1(side), QString::number(kMargin));
        for (const char* other : {"header", "footer"})
            w.writeAttribute(kW, QString::fromLatin1(other), QStringLiteral("709"));
        w.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
        w.writeEmptyElement(kW, QStringLiteral("bidi"));
        w.writeEndElement(); // sectPr
        w.writeEndElement(); // body
        w.writeEndElement(); // document
    });
}

// The default run and paragraph properties: the Persian font for every script, 12 pt,
// Persian as the right-to-left language; paragraphs right to left and justified.
QByteArray stylesPart(const QString& font) {
    return xml([&](Writer& w) {
        w.writeNamespace(kW, QStringLiteral("w"));
        w.writeStartElement(kW, QStringLiteral("styles"));
        w.writeStartElement(kW, QStringLiteral("docDefaults"));
        w.writeStartElement(kW, QStringLiteral("rPrDefault"));
        w.writeStartElement(kW, QStringLiteral("rPr"));
        w.writeEmptyElement(kW, QStringLiteral("rFonts"));
        for (const char* a : {"ascii", "hAnsi", "cs", "eastAsia"})
            w.writeAttribute(kW, QString::fromLatin1(a), font);
        w.writeEmptyElement(kW, QStringLiteral("sz"));
        // Sizes are in half-points: 24 gives 12 pt, for both plain and complex-script text.
        w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("24"));
        w.writeEmptyElement(kW, QStringLiteral("szCs"));
        w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("24"));
        w.writeEmptyElement(kW, QStringLiteral("lang"));
        w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("en-US"));
        w.writeAttribute(kW, QStringLiteral("bidi"), QStringLiteral("fa-IR"));
        w.writeEndElement(); // rPr
        w.writeEndElement(); // rPrDefault
        w.writeStartElement(kW, QStringLiteral("pPrDefault"));
        w.writeStartElement(kW, QStringLiteral("pPr"));
        w.writeEmptyElement(kW, QStringLiteral("bidi"));
        w.writeEmptyElement(kW, QStringLiteral("jc"));
        w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("both"));
        w.writeEmptyElement(kW, QStringLiteral("spacing"));
        w.writeAttribute(kW, QStringLiteral("after"), QStringLiteral("0"));
        w.writeAttribute(kW, QStringLiteral("line"), QStringLiteral("300"));
        w.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
        w.writeEndElement(); // pPr
        w.writeEndElement(); // pPrDefault
        w.writeEndElement(); // docDefaults
        // Declares Normal as the default paragraph style; its look comes from the docDefaults
        // above.
        w.writeStartElement(kW, QStringLiteral("style"));
        w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("paragraph"));
        w.writeAttribute(kW, QStringLiteral("default"), QStringLiteral("1"));
        w.writeAttribute(kW, QStringLiteral("styleId"), QStringLiteral("Normal"));
        w.writeEmptyElement(kW, QStringLiteral("name"));
        w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("Normal"));
        w.writeEmptyElement(kW, QStringLiteral("qFormat"));
        w.writeEndElement(); // style
        w.writeEndElement(); // styles
    });
}

} // namespace

// Returns an empty array on any failure and puts the reason in *error when error is given; callers
// tell failure by the empty result.
QByteArray docxPackage(const WordDocument& document, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    QByteArray png;
    {
        // The buffer lives only in this block, so it is closed before png is used; a null picture
        // or a failed PNG encoding ends the package here.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (document.picture.isNull() || !document.picture.save(&buffer, "PNG"))
            return fail(QStringLiteral("the picture of the worksheet could not be made"));
    }
    // An empty font falls back to Noto Naskh Arabic, which the styles part then sets for every
    // script.
    const QString font = document.font.isEmpty() ? QStringLiteral("Noto Naskh Arabic") : document.font;
    const QString officeDocument =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
    const QString coreType = QStringLiteral(
        "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
    // Parts are zipped in this order, [Content_Types].xml first; document.xml gets the picture's
    // pixel size so its extent keeps the image's aspect.
    const QList<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"),
         relationships({{QStringLiteral("rIdDocument"), officeDocument, QStringLiteral("word/document.xml")},
                        {QStringLiteral("rIdCore"), coreType, QStringLiteral("docProps/core.xml")}})},
        {QStringLiteral("docProps/core.xml"), coreProperties()},
        {QStringLiteral("word/document.xml"), documentPart(document, document.picture.size())},
        {QStringLiteral("word/styles.xml"), stylesPart(font)},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relationships({{kStylesId, kR + QStringLiteral("/styles"), QStringLiteral("styles.xml")},
                        {kImageId, kR + QStringLiteral("/image"), QStringLiteral("media/profile.png")}})},
        {QStringLiteral("word/media/profile.png"), png},
    };

    // The zip is built on a QBuffer in memory, so nothing touches the disk until writeDocx writes
    // the finished bytes.
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) return fail(QStringLiteral("the zip could not be started"));
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(name);
        info.dateTime = QDateTime::currentDateTime();
        // A failed open or a short write stops the package; closing an entry can also fail, so the
        // zip error is checked after close too.
        if (!file.open(QIODevice::WriteOnly, info) || file.write(bytes) != bytes.size()) {
            return fail(QStringLiteral("%1 could not be added to the zip").arg(name));
        }
        file.close();
        if (file.getZipError() != 0)
            return fail(QStringLiteral("%1 could not be added to the zip").arg(name));
    }
    // Closing finishes the archive; only a zip error of zero counts as success.
    zip.close();
    if (zip.getZipError() != 0) return fail(QStringLiteral("the zip could not be completed"));
    return out;
}

// Returns an empty string on success, otherwise the native path and the reason. QSaveFile writes
// to a temporary file and replaces path only on commit, so a failure leaves any earlier file as it
// was. cancelWriting throws away a short write.
QString writeDocx(const WordDocument& document, const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    QString error;
    const QByteArray bytes = docxPackage(document, &error);
    if (bytes.isEmpty()) return QStringLiteral("%1: %2").arg(name, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("%1: %2").arg(name, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(name, file.errorString());
    }
    if (!file.commit()) return QStringLiteral("%1: %2").arg(name, file.errorString());
    return {};
}

} // namespace zemtal::reports
