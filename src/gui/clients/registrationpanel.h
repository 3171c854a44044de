#pragma once
// The registration panel of the main window: a new client's code (proposed), names, sex,
// age, marital and inpatient status, group and education. Save checks every field in
// order (the first failure is reported and the entries stay for correction) and creates
// the client's IDE, Answer and B2 rows in one transaction; a failed write is reported and
// the panel stays open. The choices keep the previous client's entries.
#include <QFrame>
#include <QString>

#include "data/clients.h"
#include "data/registration.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zemtal::ui {

class RegistrationPanel : public QFrame {
    Q_OBJECT
public:
    RegistrationPanel(const data::Store& store, QWidget* parent = nullptr);

    // A new pending client: empty text inputs, today's date and time, a proposed code,
    // focus on the code input. The choices keep what they hold.
    void start();
    // The code label: the settings' word for the client code followed by ":".
    void setCodeLabel(const QString& word);
    bool isPending() const { return pending_; }

    // The client the inputs describe (date and time as set when the registration started).
    data::Client pendingClient() const;

public slots:
    // Checks and creates the client; true when the client was created.
    bool save();
    // Drops the pending client.
    void cancel();

signals:
    void registered(const QString& code);
    void closed();

private:
    // The input a refusal sends the user back to; null when the refusal names none.
    QWidget* inputFor(data::RegistrationCheck check) const;

    data::Clients clients_;
    bool pending_ = false;
    QString date_;
    QString time_;

    QLabel* codeLabel_;
    QLineEdit* code_;
    QLineEdit* firstName_;
    QLineEdit* lastName_;
    QComboBox* sex_;
    QLineEdit* age_;
    QComboBox* marital_;
    QComboBox* inpatient_;
    QComboBox* group_;
    QComboBox* education_;
    QLabel* dateLabel_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
};

} // namespace zemtal::ui
