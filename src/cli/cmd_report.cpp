// zemtal2-cli report: a stored client's printed report as PDF, or the Word export's
// document as .docx, made without windows.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "cli/commands.h"
#include "cli/inventory_folder.h"
#include "cli/options.h"
#include "cli/store_access.h"
#include "data/clients.h"
#include "reports/report.h"
#include "reports/reportassembly.h"
#include "reports/reporttemplate.h"
#include "scoring/engine.h"
#include "scoring/messages.h"

namespace zemtal::cli {

namespace {

const char* const kReportHelp =
    "Usage: zemtal2-cli report --code CODE -o FILE.pdf [--chart worksheet|chart]\n"
    "                          [--data-dir DIR] [--inventory DIR]\n"
    "       zemtal2-cli report --code CODE -o FILE.docx [--data-dir DIR] [--inventory DIR]\n"
    "\n"
    "Quick-scores the stored client with this code and writes the printed report: the\n"
    "profile page (the worksheet by default, or the bar chart with --chart chart), the\n"
    "client line, the clinic's logo, address and contact lines and the saved\n"
    "interpretation, laid out by the report template of the data folder (ZEMTAL-2.fr3;\n"
    "the built-in layout when it is missing or malformed, with a note). The file is\n"
    "written complete under a temporary name and renamed; an existing file is replaced.\n"
    "There is no scoring-window picture: no window is opened.\n"
    "With a .docx file name it writes the Word export's document instead: the worksheet as\n"
    "a picture, the client's identity line and the saved interpretation, right to left and\n"
    "justified.\n"
    "\n"
    "  -o FILE          FILE.pdf: the printed report; FILE.docx: the Word document\n"
    "  --chart KIND     worksheet (default) or chart\n"
    "  --data-dir DIR   data folder (default: $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II)\n"
    "  --inventory DIR  inventory folder (default: inventory/ in the data folder)\n"
    "\n"
    "Exit status: 0 written; 1 bad usage, unknown client, unreadable inventory or a file\n"
    "that could not be written; 2 refused (empty inpatient status: nothing scored).\n";

// The offscreen platform unless the caller chose one: no display is needed.
struct OffscreenApplication {
    int argc = 1;
    char name[12] = "zemtal2-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    OffscreenApplication() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    }
};

} // namespace

int runReport(const Args& args) {
    const std::string command = "report";
    Options o;
    if (const auto done = parseCommand(args, {{"--code", "-o", "--chart", "--data-dir", "--inventory"}, {}},
                                       command, kReportHelp, o))
        return *done;
    const std::string chart = o.hasValue("--chart") ? o.value("--chart") : std::string("worksheet");
    if (!o.positional.empty() || !o.hasValue("--code") || !o.hasValue("-o") ||
        (chart != "worksheet" && chart != "chart")) {
        return usageError(command,
                          chart != "worksheet" && chart != "chart" ? "--chart takes worksheet or chart"
                                                                   : "--code CODE and -o FILE are required",
                          kReportHelp);
    }
    const QString output = u8(o.value("-o"));
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool word = suffix == QLatin1String("docx");
    if (suffix != QLatin1String("pdf") && !word) {
        fail(command, QStringLiteral("%1: the file name must end in .pdf or .docx").arg(output));
        return kExitFailure;
    }
    if (word && chart != "worksheet") {
        fail(command,
             QStringLiteral("the Word document holds the worksheet: --chart chart goes with .pdf only"));
        return kExitFailure;
    }

    OffscreenApplication application;
    auto store = openStore(o, command);
    if (!store) return kExitFailure;
    const QString code = u8(o.value("--code"));
    data::Clients clients(*store);
    const auto client = findClient(clients, code, command);
    if (!client) return kExitFailure;
    const auto inventory = loadInventoryReporting(inventoryFolder(o));
    if (!inventory) return kExitFailure;
    const auto answers = clients.answers(code);
    ScoreSheet sheet;
    loadSheet(*client, answers ? answers->items : data::AnswerSheet{}, sheet);
    NullSink sink;
    if (quickScore(sheet, *inventory, sink).refused) {
        fail(command, QStringLiteral("the inpatient status of %1 is empty: nothing was scored").arg(code));
        return kExitRefused;
    }

    const profile::ProfileInput input = profile::profileInputFrom(sheet, inventory->demo);
    if (const QString e =
            reports::seedTemplate(store->folder().path(QString::fromLatin1(data::kReportTemplateFile)));
        !e.isEmpty())
        fail(command, QStringLiteral("note: the report template could not be created: ") + e);

    if (word) {
        const reports::WordDocument doc =
            reports::wordDocument(input, reports::savedInterpretation(*store, code), Qt::white);
        if (const QString e = reports::writeDocx(doc, output); !e.isEmpty()) {
            fail(command, e);
            return kExitFailure;
        }
        return kExitOk;
    }

    reports::ReportRequest request;
    request.title = reports::reportTitle();
    request.interpretation = reports::savedInterpretation(*store, code);
    if (chart == "chart") {
        const profile::ChartPage page = reports::printedChart(input, reports::clinicDetails(*store));
        request.page = reports::vectorPage(page);
    } else {
        request.page = reports::vectorPage(reports::printedWorksheet(input, Qt::white));
    }
    const reports::Report report(request, reports::reportSources(*store, input));
    for (const QString& w : report.warnings()) fail(command, QStringLiteral("note: ") + w);
    if (const QString e = reports::writePdf(report, output); !e.isEmpty()) {
        fail(command, e);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zemtal::cli
