#pragma once
// The profile chart: a printable page with the client's header, one bar per scale, the
// group headings and the clinic's details, Persian or English labels, and the
// interpretation panel. Its draft is built by the profile worksheet it holds unseen.
#include <QDialog>

#include "reports/chartpage.h"
#include "reports/profileinput.h"

class QPushButton;
class QWidget;

namespace zemtal::profile {

class ProfileWorksheetWindow;
class InterpretationPanel;
class InterpretationStore;
class ProfileCanvas;

class ProfileChartWindow : public QDialog {
    Q_OBJECT
public:
    ProfileChartWindow(const ProfileInput& input, const ClinicDetails& clinic, InterpretationStore& store,
                       QWidget* parent = nullptr);

    const ChartPage& page() const { return page_; }
    QString title() const { return page_.title; }
    InterpretationPanel* interpretation() const { return panel_; }
    ProfileCanvas* canvas() const { return canvas_; }
    // The profile worksheet filled with the same values, never shown by the chart.
    ProfileWorksheetWindow* worksheet() const { return worksheet_; }

    void setLabels(Lang lang);
    void redraw();
    // New draft: built in the worksheet's editor, then copied into this one.
    void buildDraft();
    // Hides the commands and the interpretation panel (and back), for a capture.
    void setCaptureMode(bool on);

signals:
    void printRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* print_ = nullptr;
    ChartPage page_;
    ProfileWorksheetWindow* worksheet_;
    ProfileCanvas* canvas_;
    InterpretationPanel* panel_;
    QWidget* commandBar_;
};

} // namespace zemtal::profile
