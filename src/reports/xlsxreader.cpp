// .xlsx: a zip of XML parts. The parts are found through their relationships (package ->
// workbook -> worksheet and shared strings) and streamed through QXmlStreamReader in
// chunks, so no part is ever held whole: only the requested cells and the shared strings
// they use are kept.
#include "reports/workbook.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include "reports/answervalues.h"

namespace zemtal::reports {

namespace {

// One Relationship element of a .rels part. An external target is left empty, so it is never
// looked up as a part.
struct Relationship {
    QString id;
    QString type;
    QString target; // a part name inside the package (resolved), or empty when external
};

// Done means the part ended and Stopped means the handler asked to stop. TooLarge, ReadError and
// XmlError also fill the detail text; Missing leaves it as it was.
enum class Stream { Done, Stopped, Missing, TooLarge, ReadError, XmlError };

// Wraps the open zip. Parts are found by name without regard to case, and finding one makes it the
// zip's current file, which stream() then opens with QuaZipFile.
class Package {
public:
    Package(const QString& path, qint64 maxPartBytes) : zip_(path), maxPartBytes_(maxPartBytes) {}
    bool open() { return zip_.open(QuaZip::mdUnzip); }
    bool has(const QString& part) { return zip_.setCurrentFile(part, QuaZip::csInsensitive); }

    // Streams the part's XML through the reader, calling handle(xml) with each token;
    // handle returns false to stop early. The part is read in chunks and bounded in size.
    template <typename Fn>
    Stream stream(const QString& part, Fn&& handle, QString* detail) {
        if (!has(part)) return Stream::Missing;
        QuaZipFileInfo64 info;
        // The size declared in the zip directory is checked first. The running total below still
        // applies, because the declared size and the data actually unpacked can differ.
        if (zip_.getCurrentFileInfo(&info) && qint64(info.uncompressedSize) > maxPartBytes_) {
            *detail = QStringLiteral("the part %1 holds %2 bytes").arg(part).arg(info.uncompressedSize);
            return Stream::TooLarge;
        }
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly)) {
            *detail = QStringLiteral("the part %1 cannot be unpacked (zip error %2)")
                          .arg(part)
                          .arg(file.getZipError());
            return Stream::ReadError;
        }
        QXmlStreamReader xml;
        qint64 total = 0;
        bool eof = false;
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // Running out of fed data shows up as a premature-end error. Before the end of the
            // part is reached, that is the cue to feed the next 64 KiB chunk, not a failure.
            if (token == QXmlStreamReader::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !eof) {
                    const QByteArray chunk = file.read(64 * 1024);
                    // An empty read is either a read error or the true end of the part. After the
                    // end, eof is set, so a further premature-end error is reported as malformed
                    // XML.
                    if (chunk.isEmpty()) {
                        if (file.getZipError() != UNZ_OK || !file.atEnd()) {
                            *detail = QStringLiteral("the part %1 cannot be unpacked").arg(part);
                            return Stream::ReadError;
                        }
                        eof = true;
                        continue;
                    }
                    total += chunk.size();
                    // The total counts bytes actually unpacked, so a part that unpacks to more
                    // than its declared size is still stopped at maxPartBytes.
                    if (total > maxPartBytes_) {
                        *detail = QStringLiteral("the part %1 unpacks to more than %2 bytes")
                                      .arg(part)
                                      .arg(maxPartBytes_);
                        return Stream::TooLarge;
                    }
                    xml.addData(chunk);
                    continue;
                }
                *detail = QStringLiteral("the part %1 is not well-formed XML (line %2: %3)")
                              .arg(part)
                              .arg(xml.lineNumber())
                              .arg(xml.errorString());
                return Stream::XmlError;
            }
            // Any document type declaration is refused, so no entity declarations take part in the
            // parse.
            if (token == QXmlStreamReader::DTD) {
                *detail = QStringLiteral("the part %1 declares a document type").arg(part);
                return Stream::XmlError;
            }
            if (token == QXmlStreamReader::EndDocument) return Stream::Done;
            // EndDocument returns Done before the handler sees it; a handler returning false gives
            // Stopped.
            if (!handle(xml)) return Stream::Stopped;
        }
    }

    // The relationships of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
    Stream relationships(const QString& part, QList<Relationship>* out, QString* detail) {
        // The empty part name stands for the package itself. "" has no folder and gives
        // "_rels/.rels", while "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
        const QFileInfo info(part);
        const QString folder =
            part.contains(QLatin1Char('/')) ? part.section(QLatin1Char('/'), 0, -2) : QString();
        const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                                 QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
        return stream(
            relsPart,
            [&](QXmlStreamReader& xml) {
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                    const auto a = xml.attributes();
                    Relationship r;
                    r.id = a.value(QLatin1String("Id")).toString();
                    r.type = a.value(QLatin1String("Type")).toString();
                    // compare is non-zero, and the target is resolved, whenever TargetMode is
                    // absent or anything other than External, in any case.
                    if (a.value(QLatin1String("TargetMode"))
                            .compare(QLatin1String("External"), Qt::CaseInsensitive))
                        r.target = resolve(folder, a.value(QLatin1String("Target")).toString());
                    out->append(r);
                    if (out->size() > 100000) return false;
                }
                return true;
            },
            detail);
    }

    // A relationship target relative to the folder of its source part.
    static QString resolve(const QString& folder, QString target) {
        // Backslashes become slashes. A leading slash starts from the package root; otherwise the
        // target is relative to the source's folder. Folder "xl" with "worksheets/sheet1.xml"
        // gives "xl/worksheets/sheet1.xml", and with "../media/a.png" gives "media/a.png".
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                         : folder.isEmpty()                  ? target
                                                             : folder + QLatin1Char('/') + target;
        QStringList parts;
        for (const QString& p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (p == QLatin1String(".")) continue;
            // A ".." at the root is dropped, so a resolved name always stays inside the package's
            // part names.
            if (p == QLatin1String("..")) {
                if (!parts.isEmpty()) parts.removeLast();
                continue;
            }
            parts << p;
        }
        return parts.join(QLatin1Char('/'));
    }

private:
    QuaZip zip_;
    qint64 maxPartBytes_;
};

// Relationship types are URIs, and only the last path segment is compared, so
// "…/relationships/officeDocument" matches whatever the prefix.
bool typeIs(const QString& type, const char* last) {
    return type.endsWith(QLatin1Char('/') + QLatin1String(last));
}

// Done and Stopped map to an empty ok() result.
SheetRead streamFailure(Stream s, const QString& path, const QString& detail) {
    switch (s) {
    case Stream::TooLarge:
        return sheetFailure(WorkbookFailure::TooLarge, path,
                            QStringLiteral("the workbook is too large (%1)").arg(detail));
    case Stream::ReadError:
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the workbook is damaged (%1)").arg(detail));
    case Stream::XmlError:
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the workbook is damaged (%1)").arg(detail));
    case Stream::Missing:
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the workbook lacks a part (%1)").arg(detail));
    case Stream::Done:
    case Stream::Stopped:
        break;
    }
    return {};
}

// The cell's value by its type attribute (the shared-string case is resolved later).
QString cellText(const QString& type, const QString& value) {
    // Only "1", after trimming, is TRUE; "0", empty or any other text is FALSE.
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // No t attribute means a number. It goes through numberText, so "1.0" and "1" read alike, and
    // text that does not parse as a number is kept as written.
    if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        return ok ? numberText(d) : value;
    }
    return value; // str (formula text), e (error), d (date), inlineStr
}

} // namespace

SheetRead readXlsxSheet(const QString& path, const QString& sheetName, int rows, int columns,
                        const WorkbookLimits& limits) {
    // The steps depend on one another in order. The package relationships give the workbook part,
    // and the workbook maps the sheet name to a relationship id. The workbook's relationships turn
    // that id into the sheet part and name the shared strings. Last come the sheet and, only if a
    // cell needs it, the shared strings.
    if (SheetRead refused = checkWorkbookFile(path, limits); !refused.ok()) return refused;
    Package pkg(path, limits.maxPartBytes);
    // Any file QuaZip cannot open as a zip is reported as not a workbook at all.
    if (!pkg.open())
        return sheetFailure(WorkbookFailure::NotWorkbook, path,
                            QStringLiteral("the file is not a zip archive"));

    QString detail;
    // The package's relationships name the workbook part.
    QList<Relationship> rels;
    QString workbookPart;
    Stream s = pkg.relationships(QString(), &rels, &detail);
    // The last officeDocument relationship with a target wins. A package with no .rels part falls
    // back to the usual workbook part name below.
    if (s == Stream::Done)
        for (const Relationship& r : rels)
            if (typeIs(r.type, "officeDocument") && !r.target.isEmpty()) workbookPart = r.target;
    if (s != Stream::Done && s != Stream::Missing) return streamFailure(s, path, detail);
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    if (!pkg.has(workbookPart))
        return sheetFailure(WorkbookFailure::NotWorkbook, path,
                            QStringLiteral("the file is a zip archive but not a workbook"));

    // The sheets of the workbook: name -> relationship id.
    QString sheetId;
    bool sawSheets = false;
    s = pkg.stream(
        workbookPart,
        [&](QXmlStreamReader& xml) {
            // The first sheet whose name matches without regard to case stops the stream. Its id
            // is taken from an id attribute that has a namespace (r:id); an id without a namespace
            // is ignored.
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                sawSheets = true;
                const auto attrs = xml.attributes();
                if (attrs.value(QLatin1String("name")).compare(sheetName, Qt::CaseInsensitive) == 0) {
                    for (const QXmlStreamAttribute& a : attrs)
                        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                            sheetId = a.value().toString();
                    return false;
                }
            }
            return true;
        },
        &detail);
    if (s != Stream::Done && s != Stream::Stopped) return streamFailure(s, path, detail);
    if (!sawSheets)
        return sheetFailure(WorkbookFailure::NotWorkbook, path, QStringLiteral("the workbook has no sheets"));
    // A matching sheet that carries no namespaced id also ends here, as a missing sheet.
    if (sheetId.isEmpty())
        return sheetFailure(WorkbookFailure::SheetMissing, path,
                            QStringLiteral("the workbook has no sheet named %1").arg(sheetName));

    rels.clear();
    s = pkg.relationships(workbookPart, &rels, &detail);
    if (s != Stream::Done) {
        if (s == Stream::Missing)
            return sheetFailure(WorkbookFailure::Malformed, path,
                                QStringLiteral("the workbook lacks its relationships"));
        return streamFailure(s, path, detail);
    }
    QString sheetPart;
    QString stringsPart;
    // The shared strings part is optional; when several relationships have that type, the last is
    // kept.
    for (const Relationship& r : rels) {
        if (r.id == sheetId) sheetPart = r.target;
        if (typeIs(r.type, "sharedStrings")) stringsPart = r.target;
    }
    if (sheetPart.isEmpty())
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the sheet %1 has no part").arg(sheetName));

    // The sheet: only cells within the grid are kept; shared strings are looked up after.
    SheetRead out;
    out.cells = CellGrid(rows, columns);
    // Shared-string cells are only noted here, as index -> grid positions, because the strings
    // part is read after the sheet. One index may fill several cells.
    QHash<qint64, QList<QPair<int, int>>> wantedStrings; // index -> cells
    int row = 0;
    int column = 0;
    QString type;
    QString value;
    QString inlineText;
    bool inValue = false;
    int inlineDepth = 0; // inside <is>: 1; inside its <t>: 2
    bool inPhonetic = false;
    s = pkg.stream(
        sheetPart,
        [&](QXmlStreamReader& xml) {
            const QStringView name = xml.name();
            if (xml.isStartElement()) {
                if (name == QLatin1String("row")) {
                    int r = 0;
                    bool ok = false;
                    // A row with no usable r attribute is taken as the one after the previous row.
                    const int given = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                    r = ok && given > 0 ? given : row + 1;
                    // Rows come in ascending order: past the grid, nothing more is wanted.
                    if (r > rows) return false;
                    row = r;
                    column = 0;
                } else if (name == QLatin1String("c")) {
                    const auto a = xml.attributes();
                    int r = 0, c = 0;
                    // A cell with a reference takes both its row and column from it. One without
                    // takes the next column in the current row.
                    if (parseCellReference(a.value(QLatin1String("r")).toString(), &r, &c)) {
                        column = c;
                        if (r != row) row = r;
                    } else {
                        ++column;
                    }
                    // Each <c> clears the previous cell's texts, so a cell without <v> or <is>
                    // gives an empty value.
                    type = a.value(QLatin1String("t")).toString();
                    value.clear();
                    inlineText.clear();
                } else if (name == QLatin1String("v")) {
                    inValue = true;
                } else if (name == QLatin1String("is")) {
                    inlineDepth = 1;
                } else if (name == QLatin1String("rPh")) {
                    inPhonetic = true;
                } else if (name == QLatin1String("t") && inlineDepth == 1) {
                    inlineDepth = 2;
                }
            } else if (xml.isCharacters()) {
                // A text may arrive as several character tokens, so it is appended. Phonetic runs
                // inside <is> are left out.
                if (inValue)
                    value += xml.text();
                else if (inlineDepth == 2 && !inPhonetic)
                    inlineText += xml.text();
                // 32767 characters is the most a cell holds. Longer text stops the stream and is
                // turned into a failure once the stream returns.
                if (value.size() > 32767 || inlineText.size() > 32767)
                    return false; // longer than a cell can hold
            } else if (xml.isEndElement()) {
                if (name == QLatin1String("v")) {
                    inValue = false;
                } else if (name == QLatin1String("t") && inlineDepth == 2) {
                    inlineDepth = 1;
                } else if (name == QLatin1String("rPh")) {
                    inPhonetic = false;
                } else if (name == QLatin1String("is")) {
                    inlineDepth = 0;
                } else if (name == QLatin1String("c")) {
                    // Cells outside the requested grid are parsed but not kept.
                    if (row >= 1 && row <= rows && column >= 1 && column <= columns) {
                        if (type == QLatin1String("s")) {
                            bool ok = false;
                            const qint64 index = value.trimmed().toLongLong(&ok);
                            // An index that is not a number or is negative leaves the cell empty.
                            if (ok && index >= 0) wantedStrings[index].append({row, column});
                        } else if (type == QLatin1String("inlineStr")) {
                            out.cells.set(row, column, inlineText);
                        } else {
                            out.cells.set(row, column, cellText(type, value));
                        }
                    }
                } else if (name == QLatin1String("sheetData")) {
                    // The end of sheetData ends the stream, since no cells follow it.
                    return false;
                }
            }
            return true;
        },
        &detail);
    // Stopped has two causes, a row past the grid or an oversized text, and the text lengths tell
    // them apart.
    if (s == Stream::Stopped && (value.size() > 32767 || inlineText.size() > 32767))
        return sheetFailure(
            WorkbookFailure::Malformed, path,
            QStringLiteral("a cell of the sheet %1 holds more text than a cell can").arg(sheetName));
    if (s != Stream::Done && s != Stream::Stopped) {
        if (s == Stream::Missing)
            return sheetFailure(WorkbookFailure::Malformed, path,
                                QStringLiteral("the part of the sheet %1 is missing").arg(sheetName));
        return streamFailure(s, path, detail);
    }

    if (!wantedStrings.isEmpty()) {
        // Without a sharedStrings relationship, the usual part name is tried.
        if (stringsPart.isEmpty()) stringsPart = QStringLiteral("xl/sharedStrings.xml");
        // The largest wanted index lets the stream stop as soon as that string is complete,
        // instead of reading the rest of the part.
        qint64 last = 0;
        for (auto it = wantedStrings.cbegin(); it != wantedStrings.cend(); ++it)
            last = std::max(last, it.key());
        // Strings are numbered by their <si> order from 0, the same numbering a cell's <v> uses.
        qint64 index = -1;
        QString text;
        bool inText = false;
        bool phonetic = false;
        bool tooLong = false;
        s = pkg.stream(
            stringsPart,
            [&](QXmlStreamReader& xml) {
                const QStringView name = xml.name();
                if (xml.isStartElement()) {
                    if (name == QLatin1String("si")) {
                        ++index;
                        text.clear();
                    } else if (name == QLatin1String("rPh")) {
                        phonetic = true;
                    } else if (name == QLatin1String("t")) {
                        inText = true;
                    }
                } else if (xml.isCharacters()) {
                    // Only wanted strings are collected, so the others cost no memory.
                    if (inText && !phonetic && wantedStrings.contains(index)) {
                        text += xml.text();
                        if (text.size() > 32767) {
                            tooLong = true;
                            return false;
                        }
                    }
                } else if (xml.isEndElement()) {
                    if (name == QLatin1String("t")) {
                        inText = false;
                    } else if (name == QLatin1String("rPh")) {
                        phonetic = false;
                    } else if (name == QLatin1String("si")) {
                        // On each </si> the finished text is copied to every cell that uses that
                        // index.
                        const auto hit = wantedStrings.constFind(index);
                        if (hit != wantedStrings.cend())
                            for (const auto& cell : *hit) out.cells.set(cell.first, cell.second, text);
                        if (index >= last) return false;
                    }
                }
                return true;
            },
            &detail);
        if (tooLong)
            return sheetFailure(WorkbookFailure::Malformed, path,
                                QStringLiteral("a shared string holds more text than a cell can"));
        if (s != Stream::Done && s != Stream::Stopped) {
            if (s == Stream::Missing)
                return sheetFailure(WorkbookFailure::Malformed, path,
                                    QStringLiteral("the workbook lacks its shared strings"));
            return streamFailure(s, path, detail);
        }
        // A part that ends before the largest wanted index means some cell points past the table.
        // For example, wanting index 5 with only four <si> elements leaves index at 3.
        if (index < last)
            return sheetFailure(WorkbookFailure::Malformed, path,
                                QStringLiteral("a cell refers to a shared string that does not exist"));
    }
    return out;
}

} // namespace zemtal::reports
