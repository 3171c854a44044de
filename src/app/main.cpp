// zemtal2: the application.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <functional>

#include "app/instance.h"
#include "app/inventorycheck.h"
#include "app/startuptexts.h"
#include "appversion.h"
#include "data/datafolder.h"
#include "data/privatefile.h"
#include "gui/answers/answersheetwindow.h"
#include "gui/answers/testwindow.h"
#include "gui/answers/typedanswerdialog.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"
#include "gui/exchange/answerexchangewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/scoring/scoringwindow.h"
#include "gui/update/updatewindow.h"
#include "reports/reporttemplate.h"

using namespace zemtal;

namespace {

// The command line: --data-dir DIR, --help, --version (and Qt's own options).
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("The data folder (databases, skins, logo, inventory, backups). "
                                              "Default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II. "
                                              "Created and seeded on first start."),
                               QStringLiteral("DIR")};
    CommandLine() {
        parser.setApplicationDescription(
            QStringLiteral("Administers and scores a 175-item true/false clinical "
                           "personality inventory (Persian interface)."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(dataDir);
    }
};

// Runs `action` once, as soon as the widget has painted for the first time (queued, so the
// whole first paint reaches the screen before it).
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, action_, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// The window icon in every size the desktop may ask for. Reading the six pictures is a
// noticeable part of the start, so the main window gets the icon right after its first
// paint; a message shown before that sets it first.
void setWindowIcon() {
    static bool set = false;
    if (set) return;
    set = true;
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zemtal2-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

// A warning shown before the main window: it carries the window icon too.
void warnBeforeWindow(const char* title, const QString& text) {
    setWindowIcon();
    ui::Dialogs::message(nullptr, MessageKind::Warning, QString::fromUtf8(title), text);
}

void setNames(QCoreApplication&) {
    QCoreApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionString));
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and --version answer before any window system is needed (they work in a
    // terminal without a display).
    {
        QCoreApplication early(argc, argv);
        setNames(early);
        CommandLine line;
        line.parser.parse(QCoreApplication::arguments());
        if (line.parser.isSet(QStringLiteral("help"))) line.parser.showHelp(0);
        if (line.parser.isSet(QStringLiteral("version"))) line.parser.showVersion();
    }

    QApplication app(argc, argv);
    ui::setUpApplication(app);
    setNames(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zemtal2.zemtal2"));
    CommandLine line;
    line.parser.process(app); // an unknown option is refused here, after Qt took its own
    const QCommandLineOption& dataDir = line.dataDir;
    const QCommandLineParser& parser = line.parser;

    const QString root = data::resolveDataFolder(parser.value(dataDir));
    // The folder holds client records: private to this account from the start.
    data::makeFolder(root, data::FileAccess::Private);

    // Only one copy works on the data folder.
    ui::SingleInstance instance(root);
    if (!instance.acquire()) {
        setWindowIcon(); // a message follows
        ui::explainInstanceRefusal(instance);
        return 1;
    }

    // First start: the folder is filled; nothing that exists is touched.
    const data::DataFolder folder(root);
    const data::SeedReport seeded = data::seedDataFolder(folder);
    // Client records that other accounts could read are made private, with a notice.
    if (const data::AccessReport access = data::tightenDataFolder(folder); !access.isEmpty())
        warnBeforeWindow(ui::text::kDataFolderProblem, access.notice());
    QStringList problems = seeded.problems;
    ui::AppContext ctx(root);
    QStringList notices;
    if (problems.isEmpty()) problems = ctx.store.checkFiles(&notices);
    if (!problems.isEmpty()) {
        warnBeforeWindow(ui::text::kDataFolderProblem, QDir::toNativeSeparators(root) +
                                                           QStringLiteral("\n\n") +
                                                           problems.join(QStringLiteral("\n")));
        return 2;
    }

    if (!notices.isEmpty())
        warnBeforeWindow(ui::text::kDataFolderProblem, notices.join(QStringLiteral("\n\n")));

    // The windows built outside the shell.
    scoringwin::installScoringOpener();
    answers::installTestOpener();
    answers::installAnswerSheetOpener();
    answers::installTypedEntryOpener();
    ui::installUpdateOpeners();
    exchange::installAnswerExchangeOpener();

    // The main window shows first; what it does not need waits until it has painted.
    ui::MainWindow* main = ui::MainWindow::open(ctx);
    // ZEMTAL2_EXIT_WHEN_SHOWN=1 makes the program leave as soon as the main window has
    // painted once (bench/bench_startup times the start this way); unset, it changes nothing.
    // exit(), not quit(): quit() would close the main window, which opens the exit window.
    const bool exitWhenShown = qEnvironmentVariableIntValue("ZEMTAL2_EXIT_WHEN_SHOWN") == 1;
    new AfterFirstPaint(main, [exitWhenShown, folder] {
        if (exitWhenShown) {
            QCoreApplication::exit(0);
            return;
        }
        setWindowIcon();
        // The report layout a clinic may edit: written once, never overwritten. When it
        // cannot be written, every report says so and uses the built-in layout.
        reports::seedTemplate(folder.path(QString::fromLatin1(data::kReportTemplateFile)));
        // The inventory is looked at once; scoring loads it again when a window needs it.
        if (const QString warning = ui::inventoryWarning(folder.inventoryFolder()); !warning.isEmpty())
            ui::Dialogs::message(nullptr, MessageKind::Warning, QString::fromUtf8(kMessageTitle), warning);
    });
    return QApplication::exec();
}
