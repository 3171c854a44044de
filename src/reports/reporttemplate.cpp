/*
 * Parses the line-based report layout, measured in millimetres, into a `ReportTemplate`.
 * `tokenize` splits each line, and `box` and `options` read the numbers and `key=value` options,
 * throwing `LineError` on anything malformed. `parseTemplate` catches that error, turns it into a
 * "file:line: reason" message and discards the partial layout. `loadTemplate` reads and
 * UTF-8-checks a file and falls back to the built-in layout on any failure. `seedTemplate` writes
 * the built-in text out only when no file exists yet.
 */
#include "reports/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <array>

namespace zemtal::reports {

namespace {

// The position of each name must match the `ObjectName` enumerator values, because lookups cast
// between the two by index.
constexpr std::array<const char*, kObjectCount> kObjectNames = {
    "Picture1", "Picture2", "Picture4", "Memo25", "Memo3", "Memo1", "Memo4", "Memo5", "Memo6", "Memo11",
};

// Splits a line at blanks; a double-quoted stretch (key="a b") stays one token, quotes
// removed. False when a quote is left open.
bool tokenize(const QString& line, QStringList& out) {
    QString cur;
    bool inQuote = false, any = false;
    for (const QChar c : line) {
        // Setting `any` on a quote means an empty pair such as `text=""` still yields a token
        // (`text=`) instead of vanishing.
        if (c == QLatin1Char('"')) {
            inQuote = !inQuote;
            any = true;
        } else if (!inQuote && c.isSpace()) {
            // Runs of blanks produce no empty tokens, since `any` is false until a character or
            // quote is seen.
            if (any) out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out << cur;
    return !inQuote;
}

// Carries only the reason; `parseTemplate` adds the file name and line number when it catches it.
struct LineError {
    QString reason;
};

double number(const QString& s, const char* what) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) throw LineError{QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), s)};
    return v;
}

QColor colour(const QString& s, const QString& key) {
    const QColor c = QColor::fromString(s);
    // The leading-`#` test rejects colour names such as "red" that `QColor::fromString` would
    // accept, so only hex forms pass.
    if (!s.startsWith(QLatin1Char('#')) || !c.isValid())
        throw LineError{QStringLiteral("%1=%2 is not a colour (#rrggbb)").arg(key, s)};
    return c;
}

// x y w h from tokens[first..first+3], checked against the page.
Box box(const QStringList& t, int first, const ReportTemplate& layout) {
    if (t.size() < first + 4) throw LineError{QStringLiteral("expected x y width height (millimetres)")};
    Box b{number(t[first], "x"), number(t[first + 1], "y"), number(t[first + 2], "width"),
          number(t[first + 3], "height")};
    if (b.w <= 0 || b.h <= 0) throw LineError{QStringLiteral("width and height must be above 0")};
    constexpr double slack = 0.01;
    // The check uses the page size in effect at this line, which is why `parseTemplate` refuses a
    // page line after any box. The 0.01 mm slack admits rounding: x=12 with width 198.005 ends at
    // 210.005, which still fits a 210 mm page.
    if (b.x < 0 || b.y < 0 || b.x + b.w > layout.pageWidth + slack || b.y + b.h > layout.pageHeight + slack)
        throw LineError{QStringLiteral("the box lies outside the %1 x %2 mm page")
                            .arg(layout.pageWidth)
                            .arg(layout.pageHeight)};
    return b;
}

// The options after the box: size=N bold align=... color= fill= border= repeat text="...".
struct Options {
    TextStyle style;
    bool repeat = false;
    std::optional<QString> text;
};

Options options(const QStringList& t, int first, bool textAllowed) {
    Options o;
    for (int i = first; i < t.size(); ++i) {
        const QString& tok = t[i];
        // Splitting at the first `=` lets a value itself contain `=` signs.
        const qsizetype eq = tok.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? tok : tok.left(eq);
        const QString value = eq < 0 ? QString() : tok.mid(eq + 1);
        // Only `bold` and `repeat` may appear without a value; any other bare word is an error.
        if (eq < 0) {
            if (key == QLatin1String("bold"))
                o.style.bold = true;
            else if (key == QLatin1String("repeat"))
                o.repeat = true;
            else
                throw LineError{QStringLiteral("unknown option \"%1\"").arg(tok)};
        } else if (key == QLatin1String("size")) {
            o.style.size = number(value, "size");
            if (o.style.size < 4 || o.style.size > 72)
                throw LineError{QStringLiteral("size=%1 lies outside 4 to 72 points").arg(value)};
        } else if (key == QLatin1String("align")) {
            if (value == QLatin1String("left"))
                o.style.align = Qt::AlignLeft;
            else if (value == QLatin1String("right"))
                o.style.align = Qt::AlignRight;
            else if (value == QLatin1String("center"))
                o.style.align = Qt::AlignHCenter;
            else if (value == QLatin1String("justify"))
                o.style.align = Qt::AlignJustify;
            else
                throw LineError{
                    QStringLiteral("align=%1: expected left, right, center or justify").arg(value)};
        } else if (key == QLatin1String("color")) {
            o.style.color = colour(value, key);
        } else if (key == QLatin1String("fill")) {
            o.style.fill = colour(value, key);
        } else if (key == QLatin1String("border")) {
            o.style.border = colour(value, key);
        } else if (key == QLatin1String("text") && textAllowed) {
            o.text = value;
        } else {
            throw LineError{QStringLiteral("unknown option \"%1\"").arg(key)};
        }
    }
    return o;
}

} // namespace

// `n` must be a real enumerator below `kObjectCount`, since it indexes the array unchecked.
QString objectNameText(ObjectName n) {
    return QString::fromLatin1(kObjectNames[static_cast<int>(n)]);
}

// The match is exact and case-sensitive, so `memo1` is refused as an unknown object.
std::optional<ObjectName> objectNameFrom(const QString& s) {
    for (int i = 0; i < kObjectCount; ++i)
        if (s == QLatin1String(kObjectNames[i])) return static_cast<ObjectName>(i);
    return std::nullopt;
}

bool isPicture(ObjectName n) {
    return n == ObjectName::Picture1 || n == ObjectName::Picture2 || n == ObjectName::Picture4;
}

// Returns the first object with that name; `parseTemplate` allows each name once. The result is
// null for a default-constructed layout, such as the one left after a parse error.
const TemplateObject* ReportTemplate::object(ObjectName n) const {
    for (const TemplateObject& o : objects)
        if (o.name == n) return &o;
    return nullptr;
}

// The function-local static is built once, on first use.
const QString& defaultTemplateText() {
    static const QString text =
        QString::fromUtf8(R"(# ZEMTAL-II report layout. Millimetres from the top left corner of the page.
# Each line: a directive, its box (x y width height) and options; see the README.
# This file is yours to edit; the program never overwrites it. Delete it to get the
# built-in layout back at the next start.
page A4

#       name      x     y     width height  options
object  Picture2  174   10    24    24
object  Memo11    12    10    158   8     size=12 bold align=center
object  Memo6     12    18.5  158   6     size=9 align=center
object  Memo5     12    25    158   10    size=7.5 align=center color=#404a5a
object  Memo3     12    37    186   8     size=10 bold align=right fill=#eef2f8 border=#7a869a
object  Picture1  12    48    186   120
object  Picture4  12    172   56    42    border=#7a869a
object  Memo1     72    172   126   102   fill=#f4f6fa border=#7a869a
object  Memo4     75    175   120   96    size=10 align=justify
object  Memo25    12    281   186   5     size=8 align=center color=#404a5a repeat

label   12 216 56 8 size=8 align=center color=#404a5a text="پنجره کليد گذاري"
continuation 15 14 180 262
pagenumber   12 287 186 5 size=8 align=center text="صفحه %1 از %2"
demomark     12 3 186 5 size=8 bold align=center color=#be0000
)");
    return text;
}

ReportTemplate defaultTemplate() {
    TemplateLoad load = parseTemplate(defaultTemplateText(), QStringLiteral("built-in layout"));
    // `Q_ASSERT` checks only in debug builds; a release build would return whatever layout the
    // failed parse left.
    Q_ASSERT(load.ok());
    return load.layout;
}

TemplateLoad parseTemplate(const QString& text, const QString& fileName) {
    TemplateLoad out;
    ReportTemplate& layout = out.layout;
    // `seen` serves two purposes: it rejects a second placement of an object, and after the loop
    // it requires that every object was placed.
    std::array<bool, kObjectCount> seen{};
    bool pageSeen = false, anyBox = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int lineNo = 0;
    try {
        for (QString line : lines) {
            ++lineNo;
            // Trimming also drops the `\r` that CR LF files leave after splitting on `\n`.
            line = line.trimmed();
            // Only a leading `#` starts a comment; later on a line it stays part of tokens such as
            // `color=#404a5a`.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            QStringList t;
            if (!tokenize(line, t)) throw LineError{QStringLiteral("a quote is not closed")};
            // `t` is never empty here: the trimmed line is non-empty, and an unclosed quote has
            // already thrown.
            const QString& directive = t[0];
            if (directive == QLatin1String("page")) {
                if (pageSeen) throw LineError{QStringLiteral("the page is given twice")};
                if (anyBox) throw LineError{QStringLiteral("the page must come before every box")};
                pageSeen = true;
                if (t.size() == 2 && t[1] == QLatin1String("A4")) {
                    layout.pageWidth = 210;
                    layout.pageHeight = 297;
                } else if (t.size() == 3) {
                    layout.pageWidth = number(t[1], "page width");
                    layout.pageHeight = number(t[2], "page height");
                    if (layout.pageWidth < 50 || layout.pageHeight < 50 || layout.pageWidth > 1000 ||
                        layout.pageHeight > 1000)
                        throw LineError{QStringLiteral("the page size lies outside 50 to 1000 mm")};
                } else {
                    throw LineError{QStringLiteral("expected \"page A4\" or \"page WIDTH HEIGHT\"")};
                }
            } else if (directive == QLatin1String("object")) {
                if (t.size() < 2) throw LineError{QStringLiteral("expected an object name")};
                const auto name = objectNameFrom(t[1]);
                if (!name) throw LineError{QStringLiteral("unknown object \"%1\"").arg(t[1])};
                if (seen[int(*name)]) throw LineError{QStringLiteral("%1 is placed twice").arg(t[1])};
                seen[int(*name)] = true;
                TemplateObject o;
                o.name = *name;
                o.box = box(t, 2, layout);
                // Options begin at token 6: the directive, the name and the four box numbers come
                // first. Objects may not carry `text=`.
                const Options opt = options(t, 6, false);
                o.style = opt.style;
                o.repeat = opt.repeat;
                layout.objects << o;
                anyBox = true;
            } else if (directive == QLatin1String("label") || directive == QLatin1String("pagenumber") ||
                       directive == QLatin1String("demomark")) {
                TemplateLabel l;
                l.box = box(t, 1, layout);
                // These directives have no name, so options begin at token 5. `demomark` alone may
                // not carry `text=`.
                const Options opt = options(t, 5, directive != QLatin1String("demomark"));
                l.style = opt.style;
                // Page numbers and the demo mark always repeat; a plain label repeats only when
                // given `repeat`.
                l.repeat = opt.repeat || directive != QLatin1String("label");
                l.text = opt.text.value_or(QString());
                if (directive == QLatin1String("label")) {
                    if (!opt.text) throw LineError{QStringLiteral("a label needs text=\"...\"")};
                    layout.labels << l;
                } else if (directive == QLatin1String("pagenumber")) {
                    if (layout.pageNumber) throw LineError{QStringLiteral("pagenumber is given twice")};
                    if (!opt.text) l.text = QStringLiteral("%1 / %2");
                    layout.pageNumber = l;
                } else {
                    if (layout.demoMark) throw LineError{QStringLiteral("demomark is given twice")};
                    layout.demoMark = l;
                }
                anyBox = true;
            } else if (directive == QLatin1String("continuation")) {
                if (layout.continuation) throw LineError{QStringLiteral("continuation is given twice")};
                // Exactly five tokens are required, so `continuation` takes no options.
                if (t.size() != 5) throw LineError{QStringLiteral("expected continuation x y width height")};
                layout.continuation = box(t, 1, layout);
                anyBox = true;
            } else {
                throw LineError{QStringLiteral("unknown directive \"%1\"").arg(directive)};
            }
        }
        // Resetting the line number makes the missing-object errors read "file: reason", since
        // they belong to no single line.
        lineNo = 0;
        for (int i = 0; i < kObjectCount; ++i)
            if (!seen[i])
                throw LineError{QStringLiteral("%1 is not placed").arg(objectNameText(ObjectName(i)))};
    } catch (const LineError& e) {
        out.error = lineNo > 0 ? QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNo).arg(e.reason)
                               : QStringLiteral("%1: %2").arg(fileName, e.reason);
        // The partial layout is thrown away so that no half-parsed template reaches a caller.
        out.layout = ReportTemplate{};
        return out;
    }
    if (!layout.continuation)
        layout.continuation = Box{15, 15, layout.pageWidth - 30, layout.pageHeight - 30};
    return out;
}

TemplateLoad loadTemplate(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    TemplateLoad out;
    QFile f(path);
    // Existence is tested first so that a missing file gets its own message instead of the open
    // error.
    if (!f.exists()) {
        out.error = QStringLiteral("%1: the file does not exist").arg(name);
    } else if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("%1: %2").arg(name, f.errorString());
    } else if (f.size() > 1 << 20) {
        out.error = QStringLiteral("%1: the file is larger than 1 MB").arg(name);
    } else {
        const QByteArray bytes = f.readAll();
        // `hasError` is checked after decoding, so any invalid UTF-8 byte rejects the whole file.
        auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decode(bytes);
        if (decode.hasError())
            out.error = QStringLiteral("%1: the file is not UTF-8 text").arg(name);
        else
            out = parseTemplate(text, name);
    }
    // On any failure the built-in layout is used, but `error` is kept so the caller can still
    // report why the file was refused.
    if (!out.ok()) out.layout = defaultTemplate();
    return out;
}

QString seedTemplate(const QString& path) {
    // An existing file is never touched, and that case counts as success (an empty string).
    if (QFileInfo::exists(path)) return {};
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    f.write(defaultTemplateText().toUtf8());
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit`, so a failed
    // write leaves no partial template behind.
    if (!f.commit()) return f.errorString();
    return {};
}

} // namespace zemtal::reports
