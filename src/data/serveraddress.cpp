#include "data/serveraddress.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace zemtal::data {

namespace {
QString decoded(const QString& s) {
    return QUrl::fromPercentEncoding(s.toUtf8());
}
} // namespace

std::optional<ServerAddress> ServerAddress::parse(const QString& url, QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<ServerAddress> {
        if (error)
            *error = QStringLiteral("The database address %1 is not usable: %2").arg(maskPassword(url), why);
        return std::nullopt;
    };
    QString rest = url.trimmed();
    bool schemeOk = false;
    for (const char* scheme : {"postgresql://", "postgres://"})
        if (rest.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            rest = rest.mid(qsizetype(qstrlen(scheme)));
            schemeOk = true;
            break;
        }
    if (!schemeOk) return refuse(QStringLiteral("it does not start with postgresql://"));

    ServerAddress a;
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QString path;
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        path = rest.mid(slash + 1);
        rest = rest.left(slash);
    }
    // The user part ends at the last '@' (a password may hold '@' only percent-encoded).
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = rest.left(at);
        rest = rest.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        a.user = decoded(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0) a.password = decoded(userInfo.mid(colon + 1));
    }
    // host[:port]; a bracketed IPv6 address keeps its colons.
    QString hostPart = rest;
    QString portPart;
    if (hostPart.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPart.indexOf(QLatin1Char(']'));
        if (close < 0) return refuse(QStringLiteral("the host address is not closed by ]"));
        portPart = hostPart.mid(close + 1);
        hostPart = hostPart.mid(1, close - 1);
        if (!portPart.isEmpty() && !portPart.startsWith(QLatin1Char(':')))
            return refuse(QStringLiteral("the port is not written as :PORT"));
        portPart = portPart.mid(1);
    } else if (const qsizetype colon = hostPart.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        portPart = hostPart.mid(colon + 1);
        hostPart = hostPart.left(colon);
    }
    a.host = decoded(hostPart);
    if (!portPart.isEmpty()) {
        bool ok = false;
        a.port = portPart.toInt(&ok);
        if (!ok || a.port < 1 || a.port > 65535)
            return refuse(QStringLiteral("the port is not a number from 1 to 65535"));
    }
    a.database = decoded(path);
    const QUrlQuery options(query);
    for (const auto& [key, value] : options.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            a.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            a.port = value.toInt(&ok);
            if (!ok || a.port < 1 || a.port > 65535)
                return refuse(QStringLiteral("the port is not a number from 1 to 65535"));
        } else if (key == QLatin1String("user"))
            a.user = value;
        else if (key == QLatin1String("dbname"))
            a.database = value;
        else
            return refuse(QStringLiteral("the option %1 is not known").arg(key));
    }
    if (a.host.isEmpty()) return refuse(QStringLiteral("it names no host"));
    if (a.database.isEmpty()) return refuse(QStringLiteral("it names no database"));
    return a;
}

QString ServerAddress::display() const {
    const QString h = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('/'))
                          ? QLatin1Char('[') + host + QLatin1Char(']')
                          : host;
    // Concatenated: a name holding "%1" stays as it is.
    return QStringLiteral("postgresql://") + (user.isEmpty() ? QString() : user + QLatin1Char('@')) + h +
           QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

QString configuredDatabaseUrl(const DataFolder& folder) {
    const QString path = folder.path(QStringLiteral("zemtal2.ini"));
    if (!QFile::exists(path)) return {};
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(QLatin1String(kDatabaseUrlKey)).toString().trimmed();
}

QString maskPassword(const QString& text) {
    // The password runs to the last "@" before the path, as the address is read: it may
    // hold an "@" of its own. A password given as an option is masked too.
    static const QRegularExpression withPassword(QStringLiteral("(postgres(?:ql)?://[^:/@\\s]*):[^/?\\s]*@"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression passwordOption(QStringLiteral("([?&]password=)[^&\\s]*"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(withPassword, QStringLiteral("\\1:***@"));
    out.replace(passwordOption, QStringLiteral("\\1***"));
    return out;
}

} // namespace zemtal::data
