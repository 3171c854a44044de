#pragma once
// The profile worksheet: the final profile as a line chart, the value row, and the
// interpretation panel. It also builds the interpretation draft for the profile chart.
#include <QDialog>

#include "reports/profileinput.h"
#include "reports/worksheetpage.h"

class QPushButton;
class QWidget;

namespace zemtal::profile {

class InterpretationPanel;
class InterpretationStore;
class ProfileCanvas;

class ProfileWorksheetWindow : public QDialog {
    Q_OBJECT
public:
    ProfileWorksheetWindow(const ProfileInput& input, InterpretationStore& store, QWidget* parent = nullptr);

    const ProfileInput& input() const { return input_; }
    const WorksheetPage& page() const { return page_; }
    // The identity line (set on activation), reused by the Word export.
    const QString& identityLine() const { return identityLine_; }
    QString title() const { return page_.title; }
    InterpretationPanel* interpretation() const { return panel_; }
    ProfileCanvas* canvas() const { return canvas_; }

    // Recomputes the chart from the values held and repaints.
    void redraw();
    // Clears the editor and fills it with a new draft.
    void buildDraft();
    // Hides the commands, the interpretation panel, the title and the unanswered count
    // (and back), for a capture of the page.
    void setCaptureMode(bool on);

signals:
    void printRequested();
    void wordExportRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activate();

    ProfileInput input_;
    InterpretationStore& store_;
    WorksheetPage page_;
    QString identityLine_;
    ProfileCanvas* canvas_;
    InterpretationPanel* panel_;
    QWidget* commandBar_;
    QPushButton* wordCmd_;
    QPushButton* print_ = nullptr;
};

} // namespace zemtal::profile
