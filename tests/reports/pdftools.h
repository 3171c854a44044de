#pragma once
// Reading a PDF back with poppler's tools (pdfinfo, pdftotext, pdfimages), as a reader
// of the file would. A missing tool fails the test: scripts/setup.sh installs them.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace zemtal::testing {

inline QString runTool(const QString& tool, const QStringList& args, bool* ok = nullptr) {
    QProcess p;
    p.start(tool, args);
    const bool done = p.waitForFinished(60000);
    if (ok) *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done || p.error() == QProcess::FailedToStart)
        qWarning("%s could not be run (poppler-utils not installed?)", qPrintable(tool));
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf) {
    bool ok = false;
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of the pages first..last (1-based, 0: all), in compatibility form: the shaped
// Arabic presentation forms the reader gives back become the letters that were written,
// and the direction marks it adds are dropped.
inline QString pdfText(const QString& pdf, int first = 0, int last = 0) {
    QStringList args;
    if (first > 0) args << QStringLiteral("-f") << QString::number(first);
    if (last > 0) args << QStringLiteral("-l") << QString::number(last);
    args << pdf << QStringLiteral("-");
    QString text = runTool(QStringLiteral("pdftotext"), args).normalized(QString::NormalizationForm_KC);
    // LibreOffice justifies Arabic script with kashidas, which come back as tatweel or "#".
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{0640}#]"));
    return text.remove(marks);
}

// The words of `expected` (two letters or more) that the text lacks.
inline QStringList missingWords(const QString& text, const QString& expected) {
    QStringList missing;
    // The lam-alef ligature comes back in either order of its two letters.
    const auto canonical = [](QString s) {
        return s.normalized(QString::NormalizationForm_KC)
            .replace(QString::fromUtf8("ال"), QString::fromUtf8("لا"));
    };
    const QString haystack = canonical(text);
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    for (const QString& word : canonical(expected).split(separators))
        if (word.size() >= 2 && !haystack.contains(word)) missing << word;
    return missing;
}

struct PdfImage {
    int page = 0, width = 0, height = 0;
    QString type;
};

// The images of the file (pdfimages -list), soft masks left out.
inline QList<PdfImage> pdfImages(const QString& pdf) {
    QList<PdfImage> out;
    const QStringList lines =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(' ');
        if (f.size() < 5 || f[2] == QLatin1String("smask")) continue;
        out << PdfImage{f[0].toInt(), f[3].toInt(), f[4].toInt(), f[2]};
    }
    return out;
}

} // namespace zemtal::testing
