/*
 * Builds the window skins as Qt style sheets by filling one template with a row of the palette
 * table, writes them as N.skn files into the skin folder, and keeps the chosen skin number as the
 * first field of the skin list file. writeSkinFiles seeds the folder, writing only files that are
 * missing, empty or unreadable; writeCurrentSkin records a choice; currentSkinStyleSheet reads the
 * first field of the list file and returns the text of the matching .skn file. Skin numbers run
 * from 1 to kSkinCount and map to palette row n - 1. The reading functions return an empty string
 * on any failure instead of reporting it.
 */
#include "data/skins.h"

#include <QDir>
#include <QFile>

#include "data/privatefile.h"

namespace zemtal::data {

namespace {

// The palette table: twelve hues in four treatments (light, pastel, night, deep). Every
// text colour keeps a contrast ratio of at least 4.5 with the background it is drawn on.
const SkinPalette kPalettes[kSkinCount] = {
    {"Red", "#f5d6d6", "#3d0f0f", "#ffffff", "#2e0f0f", "#e89292", "#340909", "#6d1717", "#ffffff",
     "#ba5e5e"},
    {"Orange", "#f5e6d6", "#3d260f", "#ffffff", "#2e1f0f", "#e8bd92", "#341f09", "#6d4217", "#ffffff",
     "#ba8c5e"},
    {"Yellow", "#f5f2d6", "#3d390f", "#ffffff", "#2e2b0f", "#e8e192", "#343009", "#6d6617", "#ffffff",
     "#bab25e"},
    {"Lime", "#e6f5d6", "#263d0f", "#ffffff", "#1f2e0f", "#bde892", "#1f3409", "#426d17", "#ffffff",
     "#8cba5e"},
    {"Green", "#d6f5d6", "#0f3d0f", "#ffffff", "#0f2e0f", "#92e892", "#093409", "#176d17", "#ffffff",
     "#5eba5e"},
    {"Jade", "#d6f5e6", "#0f3d26", "#ffffff", "#0f2e1f", "#92e8bd", "#09341f", "#176d42", "#ffffff",
     "#5eba8c"},
    {"Cyan", "#d6f5f5", "#0f3d3d", "#ffffff", "#0f2e2e", "#92e8e8", "#093434", "#176d6d", "#ffffff",
     "#5ebaba"},
    {"Azure", "#d6e5f5", "#0f263d", "#ffffff", "#0f1f2e", "#92bde8", "#091f34", "#17426d", "#ffffff",
     "#5e8cba"},
    {"Blue", "#d6d6f5", "#0f0f3d", "#ffffff", "#0f0f2e", "#9292e8", "#090934", "#17176d", "#ffffff",
     "#5e5eba"},
    {"Violet", "#e5d6f5", "#260f3d", "#ffffff", "#1f0f2e", "#bd92e8", "#1f0934", "#42176d", "#ffffff",
     "#8c5eba"},
    {"Magenta", "#f5d6f5", "#3d0f3d", "#ffffff", "#2e0f2e", "#e892e8", "#340934", "#6d176d", "#ffffff",
     "#ba5eba"},
    {"Rose", "#f5d6e6", "#3d0f26", "#ffffff", "#2e0f1f", "#e892bd", "#34091f", "#6d1742", "#ffffff",
     "#ba5e8c"},
    {"Red pastel", "#f4bebe", "#370606", "#fcf3f3", "#290a0a", "#dd8888", "#270202", "#620e0e", "#ffffff",
     "#ac3939"},
    {"Orange pastel", "#f4d9be", "#371f06", "#fcf7f3", "#291a0a", "#ddb288", "#271402", "#62380e", "#ffffff",
     "#ac7339"},
    {"Yellow pastel", "#f4efbe", "#373306", "#fcfbf3", "#29260a", "#ddd688", "#272402", "#625b0e", "#ffffff",
     "#aca339"},
    {"Lime pastel", "#d9f4be", "#1f3706", "#f7fcf3", "#1a290a", "#b2dd88", "#142702", "#38620e", "#ffffff",
     "#73ac39"},
    {"Green pastel", "#bef4be", "#063706", "#f3fcf3", "#0a290a", "#88dd88", "#022702", "#0e620e", "#ffffff",
     "#39ac39"},
    {"Jade pastel", "#bef4d9", "#06371f", "#f3fcf7", "#0a291a", "#88ddb2", "#022714", "#0e6238", "#ffffff",
     "#39ac73"},
    {"Cyan pastel", "#bef4f4", "#063737", "#f3fcfc", "#0a2929", "#88dddd", "#022727", "#0e6262", "#ffffff",
     "#39acac"},
    {"Azure pastel", "#bed9f4", "#061f37", "#f3f7fc", "#0a1929", "#88b2dd", "#021427", "#0e3862", "#ffffff",
     "#3973ac"},
    {"Blue pastel", "#bebef4", "#060637", "#f3f3fc", "#0a0a29", "#8888dd", "#020227", "#0e0e62", "#ffffff",
     "#3939ac"},
    {"Violet pastel", "#d9bef4", "#1f0637", "#f7f3fc", "#190a29", "#b288dd", "#140227", "#380e62", "#ffffff",
     "#7339ac"},
    {"Magenta pastel", "#f4bef4", "#370637", "#fcf3fc", "#290a29", "#dd88dd", "#270227", "#620e62", "#ffffff",
     "#ac39ac"},
    {"Rose pastel", "#f4bed9", "#37061f", "#fcf3f7", "#290a1a", "#dd88b2", "#270214", "#620e38", "#ffffff",
     "#ac3973"},
    {"Red night", "#3f1212", "#eedddd", "#181010", "#f0e6e6", "#6a1b1b", "#f9f1f1", "#ea8686", "#180606",
     "#a63f3f"},
    {"Orange night", "#3f2912", "#eee6dd", "#181410", "#f0ebe6", "#6a421b", "#f9f5f1", "#eab886", "#180f06",
     "#a6733f"},
    {"Yellow night", "#3f3c12", "#eeeddd", "#181810", "#f0efe6", "#6a631b", "#f9f8f1", "#eae186", "#181706",
     "#a69e3f"},
    {"Lime night", "#293f12", "#e6eedd", "#141810", "#ebf0e6", "#426a1b", "#f5f9f1", "#b8ea86", "#0f1806",
     "#73a63f"},
    {"Green night", "#123f12", "#ddeedd", "#101810", "#e6f0e6", "#1b6a1b", "#f1f9f1", "#86ea86", "#061806",
     "#3fa63f"},
    {"Jade night", "#123f29", "#ddeee6", "#101814", "#e6f0eb", "#1b6a42", "#f1f9f5", "#86eab8", "#06180f",
     "#3fa673"},
    {"Cyan night", "#123f3f", "#ddeeee", "#101818", "#e6f0f0", "#1b6a6a", "#f1f9f9", "#86eaea", "#061818",
     "#3fa6a6"},
    {"Azure night", "#12293f", "#dde6ee", "#101418", "#e6ebf0", "#1b426a", "#f1f5f9", "#86b8ea", "#060f18",
     "#3f73a6"},
    {"Blue night", "#12123f", "#ddddee", "#101018", "#e6e6f0", "#1b1b6a", "#f1f1f9", "#8686ea", "#060618",
     "#3f3fa6"},
    {"Violet night", "#29123f", "#e6ddee", "#141018", "#ebe6f0", "#421b6a", "#f5f1f9", "#b886ea", "#0f0618",
     "#733fa6"},
    {"Magenta night", "#3f123f", "#eeddee", "#181018", "#f0e6f0", "#6a1b6a", "#f9f1f9", "#ea86ea", "#180618",
     "#a63fa6"},
    {"Rose night", "#3f1229", "#eedde6", "#181014", "#f0e6eb", "#6a1b42", "#f9f1f5", "#ea86b8", "#18060f",
     "#a63f73"},
    {"Deep red", "#651515", "#f8f2f2", "#f7eeee", "#340909", "#772222", "#ffffff", "#8cf2f2", "#052e2e",
     "#cc6666"},
    {"Deep orange", "#653d15", "#f8f5f2", "#f7f2ee", "#341f09", "#774c22", "#ffffff", "#8cbff2", "#05192e",
     "#cc9966"},
    {"Deep yellow", "#655e15", "#f8f7f2", "#f7f6ee", "#343009", "#777022", "#ffffff", "#8c95f2", "#05082e",
     "#ccc466"},
    {"Deep lime", "#3d6515", "#f5f8f2", "#f2f7ee", "#1f3409", "#4d7722", "#ffffff", "#bf8cf2", "#19052e",
     "#99cc66"},
    {"Deep green", "#156515", "#f2f8f2", "#eef7ee", "#093409", "#227722", "#ffffff", "#f28cf2", "#2e052e",
     "#66cc66"},
    {"Deep jade", "#15653d", "#f2f8f5", "#eef7f2", "#09341f", "#22774d", "#ffffff", "#f28cbf", "#2e051a",
     "#66cc99"},
    {"Deep cyan", "#156565", "#f2f8f8", "#eef7f7", "#093434", "#227777", "#ffffff", "#f28c8c", "#2e0505",
     "#66cccc"},
    {"Deep azure", "#153d65", "#f2f5f8", "#eef2f7", "#091f34", "#224c77", "#ffffff", "#f2bf8c", "#2e1a05",
     "#6699cc"},
    {"Deep blue", "#151565", "#f2f2f8", "#eeeef7", "#090934", "#222277", "#ffffff", "#f2f28c", "#2e2e05",
     "#6666cc"},
    {"Deep violet", "#3d1565", "#f5f2f8", "#f2eef7", "#1f0934", "#4c2277", "#ffffff", "#bff28c", "#1a2e05",
     "#9966cc"},
    {"Deep magenta", "#651565", "#f8f2f8", "#f7eef7", "#340934", "#772277", "#ffffff", "#8cf28c", "#052e05",
     "#cc66cc"},
    {"Deep rose", "#65153d", "#f8f2f5", "#f7eef2", "#34091f", "#77224d", "#ffffff", "#8cf2bf", "#052e1a",
     "#cc6699"},
};

// The style sheet every skin fills with its palette (%1 .. %9 in SkinPalette order).
const char kTemplate[] = R"(/* %10 */
QWidget { background-color: %1; color: %2; }
QLabel, QCheckBox, QRadioButton, QGroupBox { background-color: transparent; color: %2; }
QGroupBox { border: 1px solid %9; border-radius: 4px; margin-top: 1.2em; padding-top: 4px; }
/* Right to left mirrors "left" to the leading edge, so the title stands at the right. */
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; padding: 0 6px; }
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox, QListView, QListWidget, QTreeView, QTableView, QTableWidget {
    background-color: %3; color: %4; border: 1px solid %9; border-radius: 3px;
    selection-background-color: %7; selection-color: %8; }
QComboBox QAbstractItemView { background-color: %3; color: %4; selection-background-color: %7; selection-color: %8; }
QHeaderView::section { background-color: %5; color: %6; border: 1px solid %9; padding: 3px; }
QPushButton, QToolButton { background-color: %5; color: %6; border: 1px solid %9; border-radius: 4px; padding: 4px 12px; }
QPushButton:hover, QToolButton:hover { border: 2px solid %7; }
QPushButton:pressed, QToolButton:pressed, QPushButton:checked { background-color: %7; color: %8; }
QPushButton:disabled, QToolButton:disabled, QLineEdit:disabled { border-style: dashed; }
QPushButton:focus, QLineEdit:focus, QComboBox:focus { border: 2px solid %7; }
QMenuBar, QMenu { background-color: %1; color: %2; }
QMenuBar::item:selected, QMenu::item:selected { background-color: %7; color: %8; }
QToolTip { background-color: %3; color: %4; border: 1px solid %9; }
QProgressBar { background-color: %3; color: %4; border: 1px solid %9; text-align: center; }
QProgressBar::chunk { background-color: %7; }
QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px; border: 1px solid %9; background-color: %3; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked { background-color: %7; border: 3px solid %3; }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-style: dashed; }
)";

// The first arg() call takes nine values and fills %1..%9 in SkinPalette field order (window,
// text, base, baseText, button, buttonText, highlight, highlightText, border). %10 is a higher
// number, so it survives that call, and the second arg(), which replaces the lowest remaining
// placeholder, puts the palette name into the comment at the top of the sheet.
QString sheetFor(const SkinPalette& p) {
    return QString::fromUtf8(kTemplate)
        .arg(QLatin1String(p.window), QLatin1String(p.text), QLatin1String(p.base), QLatin1String(p.baseText),
             QLatin1String(p.button), QLatin1String(p.buttonText), QLatin1String(p.highlight),
             QLatin1String(p.highlightText), QLatin1String(p.border))
        .arg(QLatin1String(p.name));
}

// Skins hold no client data, but everything the program creates inside the private data
// folder is private too (nothing in it is readable by other accounts).
Result writeText(const QString& path, const QByteArray& bytes) {
    // Each write goes through writeFileWhole with FileAccess::Private, the same access the skin
    // folder is created with.
    return writeFileWhole(path, bytes, FileAccess::Private);
}

// A file seeding wrote that is missing, empty or unreadable (a full disk at the first
// start, say) is written again from the built-in content.
bool needsWriting(const QString& path) {
    QFile f(path);
    // A missing file is written.
    if (!f.exists()) return true;
    // A file that exists but cannot be opened for reading is treated like a missing one and
    // written again.
    if (!f.open(QIODevice::ReadOnly)) return true;
    // An openable file is rewritten only when it is zero bytes long, so a skin file that holds any
    // content is left alone.
    return f.size() == 0;
}

} // namespace

const SkinPalette* skinPalette(int n) {
    // Example: n = 13 gives kPalettes[12], the "Red pastel" row; 0 and 49 give nullptr.
    if (n < 1 || n > kSkinCount) return nullptr;
    return &kPalettes[n - 1];
}

QString skinStyleSheet(int n) {
    const SkinPalette* p = skinPalette(n);
    // An out-of-range number gives an empty sheet, because skinPalette returned nullptr.
    return p ? sheetFor(*p) : QString();
}

QString skinFile(const DataFolder& folder, int n) {
    // No range check here: n = 7 gives "<skin folder>/7.skn", and any other n just gives a
    // matching name.
    return folder.skinFolder() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".skn");
}

QString currentSkinField(const DataFolder& folder) {
    QFile f(folder.skinListFile());
    // A missing or unreadable list file gives an empty field, so currentSkinStyleSheet returns no
    // sheet.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString all = QString::fromUtf8(f.readAll());
    qsizetype end = all.size();
    // Each stop character is searched from the start of the whole text and end keeps the earliest
    // one found, so the field stops at whichever line break or comma comes first. Example:
    // "12,blue\r\n" finds '\n' at 9, '\r' at 8 and ',' at 2, so end is 2 and the field is "12".
    // Text with none of them is taken whole.
    for (QChar stop : {QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char(',')}) {
        const qsizetype i = all.indexOf(stop);
        if (i >= 0 && i < end) end = i;
    }
    // Blanks around the field are dropped: " 7 " gives "7".
    return all.left(end).trimmed();
}

QString currentSkinStyleSheet(const DataFolder& folder) {
    const QString field = currentSkinField(folder);
    if (field.isEmpty()) return {};
    // The first field names a file in the skin folder: no path separators.
    if (field.contains(QLatin1Char('/')) || field.contains(QLatin1Char('\\')) ||
        field.contains(QLatin1String("..")))
        return {};
    // The field need not be a number: any text that passed the check above names the file, e.g.
    // "7" opens skin/7.skn.
    QFile f(folder.skinFolder() + QLatin1Char('/') + field + QStringLiteral(".skn"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The bytes are decoded as UTF-8 and returned as they are; nothing checks that they form a
    // style sheet.
    return QString::fromUtf8(f.readAll());
}

Result writeCurrentSkin(const DataFolder& folder, int n) {
    // The range is checked before the folder is created, so an invalid number writes nothing.
    if (n < 1 || n > kSkinCount) return Result::failure(QStringLiteral("There is no skin %1").arg(n));
    if (!makeFolder(folder.skinFolder(), FileAccess::Private))
        return Result::failure(QStringLiteral("The folder %1 cannot be created").arg(folder.skinFolder()));
    // The list file is replaced by the bare decimal number, e.g. "7" with no line break, which
    // currentSkinField reads back whole.
    return writeText(folder.skinListFile(), QByteArray::number(n));
}

Result writeSkinFiles(const DataFolder& folder, QStringList* created) {
    if (!makeFolder(folder.skinFolder(), FileAccess::Private))
        return Result::failure(QStringLiteral("The folder %1 cannot be created").arg(folder.skinFolder()));
    // Each number from 1 to kSkinCount is checked on its own; the first failed write is returned
    // at once, and files written before it stay written and stay listed in created.
    for (int n = 1; n <= kSkinCount; ++n) {
        const QString path = skinFile(folder, n);
        if (!needsWriting(path)) continue;
        if (Result r = writeText(path, skinStyleSheet(n).toUtf8()); !r) return r;
        // created receives only the paths this call wrote, not the files it skipped.
        if (created) *created << path;
    }
    // The default "1" is written only when the list file is missing, empty or unreadable, so a
    // skin already chosen survives seeding.
    if (needsWriting(folder.skinListFile())) {
        if (Result r = writeText(folder.skinListFile(), "1"); !r) return r;
        if (created) *created << folder.skinListFile();
    }
    return Result::success();
}

} // namespace zemtal::data
