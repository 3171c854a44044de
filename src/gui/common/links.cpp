/*
 * Reads the clinic's addresses and update settings from an INI file in the data folder and opens
 * addresses in the browser. load writes a commented template only when the file is missing and
 * then reads the file through loadFile. openLink turns an address into a URL with linkUrl and
 * gives it either to the test opener or to QDesktopServices. The test opener is a function-local
 * static that setUrlOpener and openLink share.
 */
#include "gui/common/links.h"

#include <QDesktopServices>
#include <QFile>
#include <QSettings>

#include "data/datafolder.h"
#include "data/privatefile.h"
#include "gui/common/commontexts.h"
#include "gui/common/dialogs.h"

namespace zemtal::ui {

namespace {

// Empty until setUrlOpener installs a function; installing an empty function makes openLink use
// the desktop again.
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> o;
    return o;
}

// The [update] values here equal the LinkConfig defaults, so writing the template changes nothing
// for those; every other value is left empty, which means not configured.
const char kTemplate[] =
    "; Addresses used by the program's link commands and the update check.\n"
    "; An empty value means \"not configured\": the command then says so.\n"
    "[links]\n"
    "; the maker's three web sites, opened one after the other by the banner picture\n"
    "site1=\n"
    "site2=\n"
    "site3=\n"
    "; the messenger channel\n"
    "channel=\n"
    "; the web host holding /Soft/soft-list2.pdf, /other/fonts.html and the version file\n"
    "host=\n"
    "\n"
    "[exchange]\n"
    "; the name of the answer spreadsheet's marker sheet (empty: ZEMTAL-II)\n"
    "sheet=\n"
    "; the maker's address shown when a spreadsheet cannot be read (empty: the first site)\n"
    "site=\n"
    "\n"
    "[maker]\n"
    "name=\n"
    "email=\n"
    "phone=\n"
    "\n"
    "[update]\n"
    "; on the web host: the version file (one number: major and minor digits, 2.1 -> 21) and the\n"
    "; installer; the installer's SHA-256 digest must be published beside it as <installer>.sha256\n"
    "version=/Soft/ZEMTAL-II/LastVersion.txt\n"
    "installer=/Soft/ZEMTAL-II/setup-ZEMTAL-II.deb\n"
    "; seconds a request may go without any byte moving\n"
    "timeout=20\n";

} // namespace

LinkConfig LinkConfig::load(const data::DataFolder& folder) {
    const QString path = folder.path(QString::fromLatin1(kLinksFile));
    // The write's result is ignored; if it fails, loadFile reads a missing file and every field
    // keeps its default or is empty.
    if (!QFile::exists(path) && folder.isValid()) {
        // The template is a convenience: when it cannot be written the defaults apply.
        data::writeFileWhole(path, QByteArray(kTemplate), data::FileAccess::Private);
    }
    return loadFile(path);
}

LinkConfig LinkConfig::loadFile(const QString& iniPath) {
    LinkConfig c;
    QSettings ini(iniPath, QSettings::IniFormat);
    // A missing key reads as the empty text, and every value is trimmed.
    const auto value = [&ini](const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); };
    c.sites = {value("links/site1"), value("links/site2"), value("links/site3")};
    c.channel = value("links/channel");
    c.host = value("links/host");
    c.makerName = value("maker/name");
    c.makerEmail = value("maker/email");
    c.makerPhone = value("maker/phone");
    // An empty version or installer value keeps the default path instead of clearing it.
    if (const QString v = value("update/version"); !v.isEmpty()) c.versionPath = v;
    if (const QString v = value("update/installer"); !v.isEmpty()) c.installerPath = v;
    // toInt gives 0 for a missing or non-numeric value, so zero, a negative number or text all
    // keep the 20-second default.
    if (const int t = ini.value(QStringLiteral("update/timeout")).toInt(); t > 0) c.timeoutSeconds = t;
    return c;
}

QString LinkConfig::hostUrl(const QString& path) const {
    if (host.isEmpty()) return {};
    QString h = host;
    while (h.endsWith(QLatin1Char('/'))) h.chop(1);
    if (!path.startsWith(QLatin1Char('/'))) h += QLatin1Char('/');
    return h + path;
}

QUrl linkUrl(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) return {};
    const QUrl url(a, QUrl::TolerantMode);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) // "c:" is a drive, not a scheme
        return url;
    return QUrl(QStringLiteral("http://") + a, QUrl::TolerantMode);
}

bool openLink(QWidget* parent, const QString& address) {
    const QUrl url = linkUrl(address);
    // An invalid URL is reported with the same not-configured message as an empty address.
    if (url.isEmpty() || !url.isValid()) {
        Dialogs::message(parent, MessageKind::Information, QString::fromUtf8(kMessageTitle),
                         QString::fromUtf8(text::kLinkNotConfigured));
        return false;
    }
    // A test opener takes precedence over the desktop, and its result is returned as is.
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl&)> o) {
    opener() = std::move(o);
}

} // namespace zemtal::ui
