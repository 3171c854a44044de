#pragma once
// The Word export's document, written as an Office Open XML package (.docx) without a word
// processor: the parts a reader needs, zipped with QuaZip. Every paragraph is right to
// left and justified; the picture is inline, as wide as the text on an A4 page.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zemtal::reports {

struct WordDocument {
    QImage picture;         // the profile worksheet
    QString identityLine;   // the worksheet's identity line
    QString interpretation; // the saved text, lines separated by CR LF
    QString font;           // the font family of the text (a Persian-capable one)
};

// The package's bytes: an empty paragraph, the picture, an empty paragraph, the identity
// line, then (when there is one) an empty paragraph and the interpretation, one paragraph
// per line. Empty with *error when the picture cannot be encoded or the zip fails.
QByteArray docxPackage(const WordDocument& document, QString* error = nullptr);

// Writes the package to `path`: complete under a temporary name, then renamed. Empty on
// success, else the reason.
QString writeDocx(const WordDocument& document, const QString& path);

} // namespace zemtal::reports
