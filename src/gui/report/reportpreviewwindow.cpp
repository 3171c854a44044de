/*
 * Shows a built report one page at a time, with navigation, zoom, print and PDF save, and holds
 * the export-folder helpers that the Word export also uses. The window keeps the current page
 * index and a zoom factor. Each button or zoom change adjusts them and calls render(), which
 * updates the page label and the button states, then asks the report for a page image of the
 * computed pixel width. Printing goes through a replaceable printer chooser, by default the system
 * print dialog. Saving goes through chooseSaveFile, which starts in the folder remembered in
 * QSettings.
 */
#include "gui/report/reportpreviewwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "gui/common/dialogs.h"
#include "gui/report/reporttexts.h"

namespace zemtal::report {

namespace {

QString t(const char* s) {
    return QString::fromUtf8(s);
}

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
    // With no printers installed, no dialog opens: a warning is shown and printing ends.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ui::Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(kMessageTitle),
                             t(text::kNoPrinter));
        return false;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

ReportPreviewWindow::PrinterChooser& chooser() {
    // A function-local static, so setPrinterChooser can replace it for every preview window.
    static ReportPreviewWindow::PrinterChooser c = systemPrintDialog;
    return c;
}

constexpr char kLastFolderKey[] = "export/lastFolder";

} // namespace

QString lastExportFolder() {
    // The remembered folder is used only while it still exists as a directory. Otherwise the
    // writable Documents location is used, or the home directory when that location is empty.
    const QString kept = QSettings().value(QLatin1String(kLastFolderKey)).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void rememberExportFolder(const QString& filePath) {
    // Stores the file's folder, not the file: for example, /a/b/report.pdf keeps /a/b.
    QSettings().setValue(QLatin1String(kLastFolderKey), QFileInfo(filePath).absolutePath());
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& proposedName,
                       const QString& filter, const QString& suffix) {
    QString path =
        ui::Dialogs::saveFile(parent, title, QDir(lastExportFolder()).filePath(proposedName), filter);
    if (path.isEmpty()) return {};
    // The suffix is compared case-insensitively and appended when it does not match: "report"
    // becomes "report.docx", "report.DOCX" stays as it is, and "report.txt" becomes
    // "report.txt.docx".
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) path += QLatin1Char('.') + suffix;
    // The overwrite question is about the final path, and refusing it returns an empty path, just
    // like a cancel.
    if (QFileInfo::exists(path) &&
        !ui::Dialogs::question(parent, t(text::kOverwriteTitle),
                               t(text::kOverwrite).arg(QDir::toNativeSeparators(path)), MessageKind::Warning))
        return {};
    return path;
}

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const reports::Report> report,
                                         const QString& documentName, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), documentName_(documentName) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(t(text::kPreviewTitle));
    setLayoutDirection(Qt::RightToLeft);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, const char* caption) {
        auto* b = new QPushButton(t(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    first_ = button("CmdFirstPage", text::kFirstPage);
    previous_ = button("CmdPreviousPage", text::kPreviousPage);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(pageLabel_);
    next_ = button("CmdNextPage", text::kNextPage);
    last_ = button("CmdLastPage", text::kLastPage);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("Zoom"));
    // Each item's data is its zoom factor. 0.0 means fit-to-width, which render() and resizeEvent
    // treat on their own terms.
    zoomBox_->addItem(t(text::kFitWidth), 0.0);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    QPushButton* printCmd = button("CmdPrintReport", text::kPrint);
    QPushButton* pdfCmd = button("CmdSavePdf", text::kSavePdf);
    QPushButton* closeCmd = button("CmdClose", text::kClose);

    // No parent is given here, because setWidget makes the scroll area its owner.
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("PageImage"));
    image_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(image_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // The last page is pageCount() - 1. showPage clamps, so Previous on page 0 stays on page 0.
    connect(last_, &QPushButton::clicked, this, [this] { showPage(report_->pageCount() - 1); });
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    connect(printCmd, &QPushButton::clicked, this, &ReportPreviewWindow::print);
    connect(pdfCmd, &QPushButton::clicked, this, &ReportPreviewWindow::savePdf);
    connect(closeCmd, &QPushButton::clicked, this, &QWidget::close);

    resize(900, 1000);
    render();
}

void ReportPreviewWindow::showPage(int index) {
    // On a three-page report, showPage(5) shows index 2 and showPage(-1) shows index 0.
    page_ = std::clamp(index, 0, report_->pageCount() - 1);
    render();
}

void ReportPreviewWindow::setZoom(double zoom) {
    zoom_ = zoom;
    // findData matches the exact double. A zoom that is not in the list leaves the combo selection
    // unchanged, yet the page still renders at that zoom.
    const int i = zoomBox_->findData(zoom);
    if (i >= 0) zoomBox_->setCurrentIndex(i);
    render();
}

void ReportPreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only fit-to-width depends on the window size, so fixed zooms keep their image when the
    // window is resized.
    if (zoom_ == 0) render();
}

void ReportPreviewWindow::render() {
    const int count = report_->pageCount();
    pageLabel_->setText(t(text::kPageOf).arg(page_ + 1).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);

    const double dpr = devicePixelRatioF();
    int width = 0;
    if (zoom_ == 0) {
        // Fit width is the viewport width less 24 pixels and less the width a vertical scroll bar
        // would take.
        width = scroll_->viewport()->width() - 24 - scroll_->verticalScrollBar()->sizeHint().width();
    } else {
        // The page width in 1440ths of an inch is turned into inches, then scaled by the logical
        // DPI and the zoom. For example, 11906 at 96 DPI and 1.0 gives 11906 / 1440 × 96 ≈ 794
        // pixels.
        const double inches = report_->pageSize().width() / 1440.0;
        width = qRound(inches * logicalDpiX() * zoom_);
    }
    // The width is kept between 200 and 6000 logical pixels, then multiplied by the device pixel
    // ratio. For example, 800 at ratio 2 requests a 1600-pixel image that is displayed 800 pixels
    // wide.
    width = std::clamp(width, 200, 6000);
    QImage page = report_->pageImage(page_, qRound(width * dpr));
    page.setDevicePixelRatio(dpr);
    image_->setPixmap(QPixmap::fromImage(page));
}

void ReportPreviewWindow::setPrinterChooser(PrinterChooser c) {
    // An empty chooser brings back the system print dialog.
    chooser() = c ? std::move(c) : PrinterChooser(systemPrintDialog);
}

void ReportPreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName_);
    // Full page with zero margins, at the report layout's size in millimetres, so the printable
    // area is the whole sheet.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(report_->layout().pageWidth, report_->layout().pageHeight), QPageSize::Millimeter),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // A false result from the chooser (cancel, or no printer) ends printing with no further
    // message.
    if (!chooser()(printer, this)) return;
    // Lines are drawn a device pixel wide: print at a resolution where that reads on paper.
    printer.setResolution(96);
    QString error;
    // An invalid printer and a failed print produce the same error, showing the report's message
    // when it gave one and the printer's name otherwise.
    if (!printer.isValid() || !report_->print(printer, &error)) {
        ui::Dialogs::error(this, t(text::kErrorTitle),
                           t(text::kPrintFailed) + QLatin1Char('\n') +
                               (error.isEmpty() ? printer.printerName() : error));
    }
}

void ReportPreviewWindow::savePdf() {
    const QString path = chooseSaveFile(this, t(text::kSavePdfTitle), documentName_ + QStringLiteral(".pdf"),
                                        t(text::kPdfFilter), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    if (const QString error = reports::writePdf(*report_, path); !error.isEmpty()) {
        ui::Dialogs::error(this, t(text::kErrorTitle), t(text::kPdfFailed) + QLatin1Char('\n') + error);
        return;
    }
    // The folder is remembered only after writePdf succeeded.
    rememberExportFolder(path);
    ui::Dialogs::notice(this, t(text::kPdfSaved));
}

} // namespace zemtal::report
