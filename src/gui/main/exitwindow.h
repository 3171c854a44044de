#pragma once
// The exit window: asks whether to leave, offers a backup on the way out, and returns to
// the main window (whose start-up then runs again). Its caption alternates every 500 ms.
#include <QWidget>

class QCheckBox;
class QTimer;
class QToolButton;

namespace zemtal::ui {

struct AppContext;

class ExitWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExitWindow(AppContext& ctx, QWidget* parent = nullptr);

    bool backupRequested() const;

public slots:
    // Back to a freshly started main window.
    void returnToProgram();
    // Leave: through the backup window when the box is ticked, else the program ends.
    void leave();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void toggleCaption();

    AppContext& ctx_;
    QCheckBox* backup_;
    QTimer* captionTimer_;
    bool handedOver_ = false;
    bool captionA_ = true;
};

// The exit and return pictures: a normal and a highlighted (mouse over) state.
QIcon exitPicture();
QIcon returnPicture();

} // namespace zemtal::ui
