#pragma once
// The layout of the printed report: a small text file in the data folder (ZEMTAL-2.fr3)
// that places the report's named objects on an A4 page. The format is described in the
// README; a file that cannot be read is reported by name, line and reason and the built-in
// layout is used for that report.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

namespace zemtal::reports {

// The objects the report fills, by their names in the template.
enum class ObjectName {
    Picture1, // page image: the profile worksheet or chart
    Picture2, // clinic logo
    Picture4, // scoring-window image
    Memo25,   // clinic address
    Memo3,    // client summary line
    Memo1,    // the interpretation's panel; takes the window colour when it is empty
    Memo4,    // interpretation
    Memo5,    // contact lines
    Memo6,    // clinic address
    Memo11,   // title
};
inline constexpr int kObjectCount = 10;
QString objectNameText(ObjectName n);
std::optional<ObjectName> objectNameFrom(const QString& s);
bool isPicture(ObjectName n);

// Millimetres from the page's top left corner.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct TextStyle {
    double size = 10; // points
    bool bold = false;
    Qt::Alignment align = Qt::AlignRight; // justify for paragraphs
    QColor color = Qt::black;
    QColor fill;   // invalid: no fill
    QColor border; // invalid: no border
};

struct TemplateObject {
    ObjectName name = ObjectName::Memo3;
    Box box;
    TextStyle style;
    bool repeat = false; // on every page, not only the first
};

// A fixed text of the clinic's own (a heading, a caption).
struct TemplateLabel {
    Box box;
    TextStyle style;
    QString text;
    bool repeat = false;
};

struct ReportTemplate {
    double pageWidth = 210, pageHeight = 297; // A4, portrait
    QList<TemplateObject> objects;
    QList<TemplateLabel> labels;
    std::optional<Box> continuation;         // where the interpretation goes on, on further pages
    std::optional<TemplateLabel> pageNumber; // text holds the pattern, %1 page, %2 pages
    std::optional<TemplateLabel> demoMark;

    const TemplateObject* object(ObjectName n) const;
};

struct TemplateLoad {
    ReportTemplate layout;
    QString error; // "FILE:LINE: reason" when the file was refused (the default is used)
    bool ok() const { return error.isEmpty(); }
};

// The built-in layout (the text of the file seeded into the data folder).
const QString& defaultTemplateText();
ReportTemplate defaultTemplate();

// Parses a template text; `fileName` names it in the error.
TemplateLoad parseTemplate(const QString& text, const QString& fileName);
// Reads the file; a missing, unreadable or malformed file gives the default with an error.
TemplateLoad loadTemplate(const QString& path);

// Writes the built-in layout to `path` when no file is there (never overwrites), under a
// temporary name renamed when complete. Empty on success, else the reason.
QString seedTemplate(const QString& path);

} // namespace zemtal::reports
