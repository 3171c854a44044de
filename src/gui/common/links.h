#pragma once
// The maker's addresses: three web sites, the messenger channel and the web host (for the
// software list, the help page and the version file), kept in zemtal2.ini in the data
// folder. An empty address is "not configured": its command says so instead of opening
// nothing.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace zemtal::data {
class DataFolder;
}

namespace zemtal::ui {

inline constexpr char kLinksFile[] = "zemtal2.ini";

struct LinkConfig {
    QStringList sites; // the three web sites (empty entries: not configured)
    QString channel;   // messenger channel
    QString host;      // web host, e.g. "http://www.example.org"
    // The maker's details shown in the about box (each may be empty).
    QString makerName;
    QString makerEmail;
    QString makerPhone;
    // The update: the version file and the installer on the web host, and the seconds a
    // request may go without any byte moving.
    QString versionPath = QStringLiteral("/Soft/ZEMTAL-II/LastVersion.txt");
    QString installerPath = QStringLiteral("/Soft/ZEMTAL-II/setup-ZEMTAL-II.deb");
    int timeoutSeconds = 20;

    // Reads zemtal2.ini of the folder; writes a commented file with empty values when it
    // does not exist yet, so the clinic finds where to put the addresses.
    static LinkConfig load(const data::DataFolder& folder);
    static LinkConfig loadFile(const QString& iniPath);

    // host + path ("/Soft/soft-list2.pdf"); empty when the host is not configured.
    QString hostUrl(const QString& path) const;
};

// "http://" is put before an address that names no scheme.
QUrl linkUrl(const QString& address);

// Opens the address in the browser; an empty address is reported as not configured.
// Returns whether something was opened.
bool openLink(QWidget* parent, const QString& address);

// Tests replace the browser to observe what would be opened.
void setUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace zemtal::ui
