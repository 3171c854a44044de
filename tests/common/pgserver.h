#pragma once
// A PostgreSQL server of the test's own: a cluster made with initdb in a temporary folder,
// started with pg_ctl on a Unix socket in that folder (no TCP port), stopped and removed
// when the object goes. The server refuses to run as root, so under root the cluster
// belongs to the system account "zemtal-pg" (created when missing) and every server
// program runs as that account.
//
// Local connections need the password: the cluster's superuser is "zemtal" with the
// password kPassword, so tests can also try a wrong one.
//
// When the server cannot be started, CI=true makes the test fail; elsewhere the test is
// skipped with the reason (REQUIRE_PG_SERVER).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <unistd.h>

namespace zemtal::testing {

class PgServer {
public:
    static constexpr const char* kUser = "zemtal";
    static constexpr const char* kPassword = "s3cret-pw";
    static constexpr const char* kAccount = "zemtal-pg";

    PgServer() : dir_(QDir::tempPath() + QStringLiteral("/zpg-XXXXXX")) { start(); }
    ~PgServer() { stop(); }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool isRunning() const { return running_; }
    const QString& failure() const { return failure_; }
    // The folder that holds the server's socket (the "host" of a connection).
    QString socketFolder() const { return dir_.path(); }
    int port() const { return 5432; }

    // A URL of a database on this server (the password only when withPassword).
    QString url(const QString& database, bool withPassword = true) const {
        QString auth = QString::fromLatin1(kUser);
        if (withPassword) auth += QLatin1Char(':') + QString::fromLatin1(kPassword);
        return QStringLiteral("postgresql://") + auth + QLatin1Char('@') +
               QString::fromLatin1(QUrl::toPercentEncoding(socketFolder())) + QLatin1Char(':') +
               QString::number(port()) + QLatin1Char('/') + database;
    }

    // A new empty database; its name.
    QString createDatabase() {
        const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (!adminExec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))) return {};
        return name;
    }

    // Runs one statement as the superuser on the database (postgres by default).
    bool adminExec(const QString& sql, const QString& database = QStringLiteral("postgres"),
                   QString* error = nullptr) const {
        const QString name = QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::Id128);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(socketFolder());
            db.setPort(port());
            db.setUserName(QString::fromLatin1(kUser));
            db.setPassword(QString::fromLatin1(kPassword));
            db.setDatabaseName(database);
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(sql);
                if (!ok && error) *error = q.lastError().text();
                q.finish();
                db.close();
            } else if (error) {
                *error = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    // Stops the server at once, as a crash or a pulled cable would (no shutdown checkpoint).
    bool kill() {
        if (!running_) return true;
        running_ = !serverProgram(QStringLiteral("pg_ctl"),
                                  {QStringLiteral("stop"), QStringLiteral("-D"), dataFolder(),
                                   QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
        return !running_;
    }
    // Starts the stopped server again on the same cluster.
    bool restart() {
        if (running_) return true;
        running_ = startServer();
        return running_;
    }

private:
    static QString binFolder() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }
    QString dataFolder() const { return dir_.path() + QStringLiteral("/cluster"); }

    bool asOtherAccount() const { return ::geteuid() == 0; }

    // Runs a server program (as the unprivileged account under root); false with failure_.
    bool serverProgram(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = binFolder() + QLatin1Char('/') + program;
        if (asOtherAccount())
            p.start(
                QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QString::fromLatin1(kAccount), QStringLiteral("--"), path} +
                    args);
        else
            p.start(path, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            failure_ = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
            return false;
        }
        return true;
    }

    bool ensureAccount() {
        if (!asOtherAccount()) return true;
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-u"), QString::fromLatin1(kAccount)});
        id.waitForFinished(10000);
        if (id.exitCode() == 0) return true;
        QProcess add;
        add.setProcessChannelMode(QProcess::MergedChannels);
        add.start(QStringLiteral("useradd"),
                  {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                   QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(kAccount)});
        if (!add.waitForFinished(30000) || add.exitCode() != 0) {
            failure_ = QStringLiteral("the account %1 cannot be created: %2")
                           .arg(QString::fromLatin1(kAccount), QString::fromLocal8Bit(add.readAll()));
            return false;
        }
        return true;
    }

    bool startServer() {
        return serverProgram(
            QStringLiteral("pg_ctl"),
            {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
             QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
             dir_.path() + QStringLiteral("/server.log"), QStringLiteral("-o"),
             QStringLiteral("-c listen_addresses='' -k %1 -c fsync=off -c max_connections=60")
                 .arg(dir_.path())});
    }

    void start() {
        if (!dir_.isValid()) {
            failure_ = QStringLiteral("no temporary folder");
            return;
        }
        if (!QFile::exists(binFolder() + QStringLiteral("/initdb"))) {
            failure_ = QStringLiteral("the PostgreSQL programs are not installed in %1").arg(binFolder());
            return;
        }
        if (!ensureAccount()) return;
        const QString pwfile = dir_.path() + QStringLiteral("/pw");
        {
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly) || f.write(kPassword) < 0) {
                failure_ = QStringLiteral("the password file cannot be written");
                return;
            }
        }
        if (asOtherAccount()) {
            QProcess chown;
            chown.start(QStringLiteral("chown"),
                        {QStringLiteral("-R"), QString::fromLatin1(kAccount), dir_.path()});
            if (!chown.waitForFinished(10000) || chown.exitCode() != 0) {
                failure_ = QStringLiteral("the temporary folder cannot be given to %1")
                               .arg(QString::fromLatin1(kAccount));
                return;
            }
        }
        if (!serverProgram(QStringLiteral("initdb"),
                           {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"),
                            QString::fromLatin1(kUser), QStringLiteral("--pwfile=") + pwfile,
                            QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
                            QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                            QStringLiteral("--no-sync")}))
            return;
        QFile::remove(pwfile);
        running_ = startServer();
    }

    void stop() {
        if (!running_) return;
        serverProgram(QStringLiteral("pg_ctl"),
                      {QStringLiteral("stop"), QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"),
                       QStringLiteral("fast"), QStringLiteral("-w")});
        running_ = false;
    }

    QTemporaryDir dir_;
    bool running_ = false;
    QString failure_;
};

inline bool onCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace zemtal::testing

// Makes the test fail under CI, or skips it elsewhere, when the server is not running.
#define REQUIRE_PG_SERVER(server)                                                                            \
    do {                                                                                                     \
        if (!(server).isRunning()) {                                                                         \
            if (zemtal::testing::onCi())                                                                     \
                QFAIL(qPrintable(QStringLiteral("the PostgreSQL server did not start: ") +                   \
                                 (server).failure()));                                                       \
            QSKIP(qPrintable(QStringLiteral("the PostgreSQL server did not start: ") + (server).failure())); \
        }                                                                                                    \
    } while (false)
