#pragma once
// The about box: the program's name and version, the maker's contact details from
// zemtal2.ini, and a caption whose colour cycles.
#include <QDialog>

class QLabel;
class QTimer;

namespace zemtal::ui {

struct AppContext;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(AppContext& ctx, QWidget* parent = nullptr);

    // The caption's colour now (it changes every 400 ms while the box is open).
    QColor captionColor() const;

private:
    void nextColor();

    QLabel* caption_;
    QTimer* timer_;
    int step_ = 0;
};

} // namespace zemtal::ui
