#pragma once
// The backup window: copies the main database to a backup file, or puts a backup back in
// its place. Reached from the exit window; the program ends when it closes, and after a
// backup or a restore that succeeded.
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace zemtal::ui {

struct AppContext;

class BackupWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupWindow(AppContext& ctx, QWidget* parent = nullptr);

    bool busy() const { return busy_; }

public slots:
    void chooseDestination();
    void chooseSource();
    // "BACKUP": true when the backup was made (the program then ends).
    bool backup();
    // "REASTOR": true when the database was restored (the program then ends).
    bool restore();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void setBusy(bool busy);
    QString backupFolder() const;

    AppContext& ctx_;
    QLineEdit* backupPath_;
    QLineEdit* restorePath_;
    QLabel* date_;
    QLabel* time_;
    QFrame* guide_;
    QStackedWidget* pages_;
    QTimer* clock_;
    QList<QWidget*> controls_;
    bool busy_ = false;
};

} // namespace zemtal::ui
