#pragma once
// Reading a .docx back with real readers: python-docx (through read_docx.py), unzip -t and
// LibreOffice headless. A missing reader fails the test: scripts/setup.sh installs them.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace zemtal::testing {

struct ToolRun {
    bool ok = false;
    QString out, err;
};

inline ToolRun runReader(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                p.error() != QProcess::FailedToStart,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The system's Python, which has python3-docx from Debian.
inline QString python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline QJsonObject readDocx(const QString& path) {
    const ToolRun r =
        runReader(python(), {QStringLiteral(ZEMTAL2_SOURCE_DIR "/tests/reports/read_docx.py"), path});
    if (!r.ok) qWarning("python-docx could not read %s: %s", qPrintable(path), qPrintable(r.err));
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// LibreOffice converts the document to PDF; empty when it could not open it.
inline QString libreOfficePdf(const QString& docx, const QString& outDir) {
    QTemporaryDir profile;
    const ToolRun r = runReader(QStringLiteral("soffice"),
                                {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, docx},
                                180000);
    const QString pdf =
        outDir + QLatin1Char('/') + QFileInfo(docx).completeBaseName() + QStringLiteral(".pdf");
    if (!r.ok || !QFile::exists(pdf)) {
        qWarning("LibreOffice could not convert %s: %s %s", qPrintable(docx), qPrintable(r.out),
                 qPrintable(r.err));
        return {};
    }
    return pdf;
}

} // namespace zemtal::testing
