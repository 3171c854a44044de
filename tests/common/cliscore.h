#pragma once
// zemtal2-cli score as a process: a stored client by its code, or a sheet given as JSON.
// Both return the "fields" object of the result (empty when the run failed, with a warning).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include "data/clients.h"

namespace zemtal::testing {

inline QJsonObject runCliScore(const QStringList& args, const QByteArray& input = {}) {
#ifdef ZEMTAL2_CLI
    QProcess p;
    p.start(QStringLiteral(ZEMTAL2_CLI), QStringList{QStringLiteral("score")} + args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("zemtal2-cli score failed: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("fields").toObject();
#else
    Q_UNUSED(args);
    Q_UNUSED(input);
    qFatal("the test was built without zemtal2-cli");
    return {};
#endif
}

// The stored client, scored from the data folder's store and inventory.
inline QJsonObject cliScoreStored(const QString& dataDir, const QString& code) {
    return runCliScore({QStringLiteral("--code"), code, QStringLiteral("--data-dir"), dataDir});
}

// The same sheet handed over directly, scored with the data folder's inventory.
inline QJsonObject cliScoreSheet(const QString& dataDir, const QString& sex, const QString& inpatient,
                                 const data::AnswerSheet& answers) {
    QJsonArray items;
    for (const QString& a : answers) items.append(a);
    const QJsonObject client{{"sex", sex}, {"inpatient", inpatient}, {"answers", items}};
    return runCliScore({QStringLiteral("--data-dir"), dataDir, QStringLiteral("-")},
                       QJsonDocument(client).toJson(QJsonDocument::Compact));
}

} // namespace zemtal::testing
