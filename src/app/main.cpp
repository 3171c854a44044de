// zemtal2: the application.
#include <QApplication>
#include <QDir>

#include "app/instance.h"
#include "app/inventorycheck.h"
#include "data/datafolder.h"
#include "gui/answers/typedanswerdialog.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"
#include "gui/common/owntexts.h"
#include "gui/exchange/answerexchangewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/scoring/scoringwindow.h"

using namespace zemtal;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::setUpApplication(app);

    const QString root = data::resolveDataFolder(data::dataDirArgument(QApplication::arguments()));
    QDir().mkpath(root);

    // Only one copy works on the data folder.
    ui::SingleInstance instance(root);
    if (!ui::claimSingleInstance(instance)) return 1;

    // First start: the folder is filled; nothing that exists is touched.
    const data::DataFolder folder(root);
    const data::SeedReport seeded = data::seedDataFolder(folder);
    QStringList problems = seeded.problems;
    ui::AppContext ctx(root);
    if (problems.isEmpty()) problems = ctx.store.checkFiles();
    if (!problems.isEmpty()) {
        ui::Dialogs::message(nullptr, MessageKind::Warning, QString::fromUtf8(ui::own::kDataFolderProblem),
                             QDir::toNativeSeparators(root) + QStringLiteral("\n\n") +
                                 problems.join(QStringLiteral("\n")));
        return 2;
    }

    // The inventory is looked at once now; scoring loads it again when a window needs it.
    if (const QString warning = ui::inventoryWarning(folder.inventoryFolder()); !warning.isEmpty())
        ui::Dialogs::message(nullptr, MessageKind::Warning, QString::fromUtf8(kMessageTitle), warning);

    // The windows built outside the shell.
    scoringwin::installScoringOpener();
    answers::installTypedEntryOpener();
    exchange::installAnswerExchangeOpener();

    ui::MainWindow::open(ctx);
    return QApplication::exec();
}
