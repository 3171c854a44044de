#pragma once
// The report's preview: its pages one at a time with page navigation and zoom, printing
// through the system's print dialog and saving as a PDF file.
#include <QDialog>
#include <functional>
#include <memory>

#include "reports/report.h"

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace zemtal::report {

class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `documentName` is the file name proposed for the PDF, without its extension.
    ReportPreviewWindow(std::shared_ptr<const reports::Report> report, const QString& documentName,
                        QWidget* parent = nullptr);

    const reports::Report& report() const { return *report_; }
    int currentPage() const { return page_; }
    void showPage(int index);
    // 1.0 is the page at its printed size on the screen; 0 fits the page's width.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    void print();
    void savePdf();

    // The print dialog: sets up the printer and returns true to print. Tests replace it.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrinterChooser(PrinterChooser chooser);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    std::shared_ptr<const reports::Report> report_;
    QString documentName_;
    int page_ = 0;
    double zoom_ = 0;
    QScrollArea* scroll_;
    QLabel* image_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QPushButton* first_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* last_;
};

// The folder the last export was saved in (the documents folder at first), and keeping it.
QString lastExportFolder();
void rememberExportFolder(const QString& filePath);

// Asks for a file to save in: the chooser proposes `proposedName` in the last folder, an
// existing file is replaced only after the user confirmed it, the suffix is added when
// missing. Empty when cancelled.
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& proposedName,
                       const QString& filter, const QString& suffix);

} // namespace zemtal::report
