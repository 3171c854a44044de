#pragma once
// The lookup window: finds a client's code from the group, last name or first name, and
// deletes a client with all the client's rows (one transaction; a client missing its
// Answer or B2 row is still deleted whole).
#include <QDialog>

#include "data/clients.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace zemtal::ui {

class ClientListModel;

class ClientLookupWindow : public QDialog {
    Q_OBJECT
public:
    ClientLookupWindow(const data::Store& store, const QString& caption, QWidget* parent = nullptr);

    ClientListModel* model() const { return model_; }

public slots:
    void narrowByGroup(const QString& group);
    void narrowByLastName(const QString& name);
    void narrowByFirstName(const QString& name);
    void showAll();
    // "حذف ": the code of the deletion input.
    void deleteClient();

private:
    void reloadPickLists();
    void clearInputs(QComboBox* keep);
    void updateCount();

    const data::Store& store_;
    data::Clients clients_;
    ClientListModel* model_;
    QTableView* table_;
    QComboBox* group_;
    QComboBox* lastName_;
    QComboBox* firstName_;
    QLineEdit* deleteCode_;
    QLabel* count_;
};

} // namespace zemtal::ui
