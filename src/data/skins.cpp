#include "skins.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zemtal::data {

namespace {

// The palette table: twelve hues in four treatments (light, pastel, night, deep). Every
// text colour keeps a contrast ratio of at least 4.5 with the background it is drawn on.
const SkinPalette kPalettes[kSkinCount] = {
    {"Red", "#f3e7e7", "#3d0f0f", "#ffffff", "#2e0f0f", "#e3b5b5", "#340909", "#6d1717", "#ffffff", "#ba5e5e"},
    {"Orange", "#f3ede7", "#3d250f", "#ffffff", "#2e1e0f", "#e3cab5", "#341d09", "#6d3f17", "#ffffff", "#ba895e"},
    {"Amber", "#f3f0e7", "#3d320f", "#ffffff", "#2e260f", "#e3d7b5", "#342909", "#6d5817", "#ffffff", "#baa35e"},
    {"Olive", "#f2f3e7", "#393d0f", "#ffffff", "#2b2e0f", "#dfe3b5", "#303409", "#666d17", "#ffffff", "#b2ba5e"},
    {"Green", "#e7f3e7", "#0f3d0f", "#ffffff", "#0f2e0f", "#b5e3b5", "#093409", "#176d17", "#ffffff", "#5eba5e"},
    {"Teal", "#e7f3f1", "#0f3d36", "#ffffff", "#0f2e29", "#b5e3db", "#09342d", "#176d5f", "#ffffff", "#5ebaab"},
    {"Cyan", "#e7f1f3", "#0f363d", "#ffffff", "#0f292e", "#b5dbe3", "#092d34", "#175f6d", "#ffffff", "#5eabba"},
    {"Sky", "#e7eef3", "#0f2a3d", "#ffffff", "#0f212e", "#b5d0e3", "#092234", "#17496d", "#ffffff", "#5e94ba"},
    {"Blue", "#e7eaf3", "#0f1b3d", "#ffffff", "#0f172e", "#b5c1e3", "#091434", "#172d6d", "#ffffff", "#5e75ba"},
    {"Indigo", "#e9e7f3", "#170f3d", "#ffffff", "#140f2e", "#bdb5e3", "#100934", "#26176d", "#ffffff", "#6e5eba"},
    {"Violet", "#eee7f3", "#2a0f3d", "#ffffff", "#210f2e", "#d0b5e3", "#220934", "#49176d", "#ffffff", "#945eba"},
    {"Rose", "#f3e7ed", "#3d0f26", "#ffffff", "#2e0f1f", "#e3b5cc", "#34091f", "#6d1742", "#ffffff", "#ba5e8c"},
    {"Red pastel", "#f4bebe", "#370606", "#fcf3f3", "#290a0a", "#dd8888", "#270202", "#620e0e", "#ffffff", "#ac3939"},
    {"Orange pastel", "#f4d7be", "#371d06", "#fcf7f3", "#29180a", "#ddb088", "#271302", "#62350e", "#ffffff", "#ac6f39"},
    {"Amber pastel", "#f4e6be", "#372b06", "#fcfaf3", "#29210a", "#ddc888", "#271e02", "#624d0e", "#ffffff", "#ac8f39"},
    {"Olive pastel", "#eff4be", "#333706", "#fbfcf3", "#26290a", "#d6dd88", "#242702", "#5b620e", "#ffffff", "#a3ac39"},
    {"Green pastel", "#bef4be", "#063706", "#f3fcf3", "#0a290a", "#88dd88", "#022702", "#0e620e", "#ffffff", "#39ac39"},
    {"Teal pastel", "#bef4eb", "#06372f", "#f3fcfa", "#0a2924", "#88ddcf", "#022721", "#0e6254", "#ffffff", "#39ac99"},
    {"Cyan pastel", "#beebf4", "#062f37", "#f3fafc", "#0a2429", "#88cfdd", "#022127", "#0e5462", "#ffffff", "#3999ac"},
    {"Sky pastel", "#beddf4", "#062337", "#f3f8fc", "#0a1c29", "#88badd", "#021727", "#0e3f62", "#ffffff", "#397cac"},
    {"Blue pastel", "#becbf4", "#061237", "#f3f5fc", "#0a1229", "#889ddd", "#020b27", "#0e2362", "#ffffff", "#3956ac"},
    {"Indigo pastel", "#c7bef4", "#0e0637", "#f4f3fc", "#0f0a29", "#9688dd", "#080227", "#1c0e62", "#ffffff", "#4c39ac"},
    {"Violet pastel", "#ddbef4", "#230637", "#f8f3fc", "#1c0a29", "#ba88dd", "#170227", "#3f0e62", "#ffffff", "#7c39ac"},
    {"Rose pastel", "#f4bed9", "#37061f", "#fcf3f7", "#290a1a", "#dd88b2", "#270214", "#620e38", "#ffffff", "#ac3973"},
    {"Red night", "#2d1b1b", "#eedddd", "#181010", "#f0e6e6", "#5a2b2b", "#f6eaea", "#ea8686", "#180606", "#a63f3f"},
    {"Orange night", "#2d231b", "#eee5dd", "#181410", "#f0eae6", "#5a412b", "#f6efea", "#eab486", "#180f06", "#a66f3f"},
    {"Amber night", "#2d281b", "#eeeadd", "#181610", "#f0ede6", "#5a4e2b", "#f6f3ea", "#ead186", "#181406", "#a68d3f"},
    {"Olive night", "#2b2d1b", "#edeedd", "#181810", "#eff0e6", "#565a2b", "#f5f6ea", "#e1ea86", "#171806", "#9ea63f"},
    {"Green night", "#1b2d1b", "#ddeedd", "#101810", "#e6f0e6", "#2b5a2b", "#eaf6ea", "#86ea86", "#061806", "#3fa63f"},
    {"Teal night", "#1b2d2a", "#ddeeeb", "#101817", "#e6f0ee", "#2b5a52", "#eaf6f4", "#86ead9", "#061815", "#3fa695"},
    {"Cyan night", "#1b2a2d", "#ddebee", "#101718", "#e6eef0", "#2b525a", "#eaf4f6", "#86d9ea", "#061518", "#3f95a6"},
    {"Sky night", "#1b252d", "#dde7ee", "#101518", "#e6ebf0", "#2b465a", "#eaf1f6", "#86c0ea", "#061118", "#3f7ba6"},
    {"Blue night", "#1b1f2d", "#dde1ee", "#101218", "#e6e8f0", "#2b375a", "#eaedf6", "#869fea", "#060b18", "#3f59a6"},
    {"Indigo night", "#1e1b2d", "#e0ddee", "#121018", "#e7e6f0", "#332b5a", "#eceaf6", "#9686ea", "#090618", "#503fa6"},
    {"Violet night", "#251b2d", "#e7ddee", "#151018", "#ebe6f0", "#462b5a", "#f1eaf6", "#c086ea", "#110618", "#7b3fa6"},
    {"Rose night", "#2d1b24", "#eedde6", "#181014", "#f0e6eb", "#5a2b42", "#f6eaf0", "#ea86b8", "#18060f", "#a63f73"},
    {"Deep red", "#651515", "#f8f2f2", "#f7eeee", "#340909", "#772222", "#ffffff", "#8cf2f2", "#052e2e", "#cc6666"},
    {"Deep orange", "#653b15", "#f8f5f2", "#f7f2ee", "#341d09", "#774a22", "#ffffff", "#8cc3f2", "#051b2e", "#cc9666"},
    {"Deep amber", "#655115", "#f8f6f2", "#f7f4ee", "#342909", "#776222", "#ffffff", "#8ca6f2", "#050f2e", "#ccb266"},
    {"Deep olive", "#5e6515", "#f7f8f2", "#f6f7ee", "#303409", "#707722", "#ffffff", "#958cf2", "#08052e", "#c4cc66"},
    {"Deep green", "#156515", "#f2f8f2", "#eef7ee", "#093409", "#227722", "#ffffff", "#f28cf2", "#2e052e", "#66cc66"},
    {"Deep teal", "#156558", "#f2f8f7", "#eef7f5", "#09342d", "#227769", "#ffffff", "#f28c9d", "#2e050c", "#66ccbb"},
    {"Deep cyan", "#155865", "#f2f7f8", "#eef5f7", "#092d34", "#226977", "#ffffff", "#f29d8c", "#2e0c05", "#66bbcc"},
    {"Deep sky", "#154465", "#f2f5f8", "#eef3f7", "#092234", "#225477", "#ffffff", "#f2b78c", "#2e1605", "#66a2cc"},
    {"Deep blue", "#152965", "#f2f3f8", "#eef0f7", "#091434", "#223777", "#ffffff", "#f2d98c", "#2e2405", "#667fcc"},
    {"Deep indigo", "#231565", "#f3f2f8", "#efeef7", "#100934", "#302277", "#ffffff", "#e1f28c", "#272e05", "#7766cc"},
    {"Deep violet", "#441565", "#f5f2f8", "#f3eef7", "#220934", "#542277", "#ffffff", "#b7f28c", "#162e05", "#a166cc"},
    {"Deep rose", "#65153d", "#f8f2f5", "#f7eef2", "#34091f", "#77224d", "#ffffff", "#8cf2bf", "#052e1a", "#cc6699"},
};

// The style sheet every skin fills with its palette (%1 .. %9 in SkinPalette order).
const char kTemplate[] = R"(/* %10 */
QWidget { background-color: %1; color: %2; }
QLabel, QCheckBox, QRadioButton, QGroupBox { background-color: transparent; color: %2; }
QGroupBox { border: 1px solid %9; border-radius: 4px; margin-top: 1.2em; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top right; padding: 0 6px; }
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
)";

QString sheetFor(const SkinPalette& p) {
    return QString::fromUtf8(kTemplate)
        .arg(QLatin1String(p.window), QLatin1String(p.text), QLatin1String(p.base), QLatin1String(p.baseText),
             QLatin1String(p.button), QLatin1String(p.buttonText), QLatin1String(p.highlight),
             QLatin1String(p.highlightText), QLatin1String(p.border))
        .arg(QLatin1String(p.name));
}

Result writeText(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Result::failure(QStringLiteral("The file %1 was not written: %2")
                                   .arg(QDir::toNativeSeparators(path), f.errorString()));
    return Result::success();
}

}  // namespace

const SkinPalette* skinPalette(int n) {
    if (n < 1 || n > kSkinCount) return nullptr;
    return &kPalettes[n - 1];
}

QString skinStyleSheet(int n) {
    const SkinPalette* p = skinPalette(n);
    return p ? sheetFor(*p) : QString();
}

QString skinFile(const DataFolder& folder, int n) {
    return folder.skinFolder() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".skn");
}

QString currentSkinField(const DataFolder& folder) {
    QFile f(folder.skinListFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString all = QString::fromUtf8(f.readAll());
    qsizetype end = all.size();
    for (QChar stop : {QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char(',')}) {
        const qsizetype i = all.indexOf(stop);
        if (i >= 0 && i < end) end = i;
    }
    return all.left(end).trimmed();
}

QString currentSkinStyleSheet(const DataFolder& folder) {
    const QString field = currentSkinField(folder);
    if (field.isEmpty()) return {};
    // The first field names a file in the skin folder: no path separators.
    if (field.contains(QLatin1Char('/')) || field.contains(QLatin1Char('\\')) || field.contains(QLatin1String("..")))
        return {};
    QFile f(folder.skinFolder() + QLatin1Char('/') + field + QStringLiteral(".skn"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

Result writeCurrentSkin(const DataFolder& folder, int n) {
    if (n < 1 || n > kSkinCount) return Result::failure(QStringLiteral("There is no skin %1").arg(n));
    if (!QDir().mkpath(folder.skinFolder()))
        return Result::failure(QStringLiteral("The folder %1 cannot be created").arg(folder.skinFolder()));
    return writeText(folder.skinListFile(), QByteArray::number(n));
}

Result writeSkinFiles(const DataFolder& folder, QStringList* created) {
    if (!QDir().mkpath(folder.skinFolder()))
        return Result::failure(QStringLiteral("The folder %1 cannot be created").arg(folder.skinFolder()));
    for (int n = 1; n <= kSkinCount; ++n) {
        const QString path = skinFile(folder, n);
        if (QFile::exists(path)) continue;
        if (Result r = writeText(path, skinStyleSheet(n).toUtf8()); !r) return r;
        if (created) *created << path;
    }
    if (!QFile::exists(folder.skinListFile())) {
        if (Result r = writeText(folder.skinListFile(), "1"); !r) return r;
        if (created) *created << folder.skinListFile();
    }
    return Result::success();
}

}  // namespace zemtal::data
