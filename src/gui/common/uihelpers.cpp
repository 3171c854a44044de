#include "gui/common/uihelpers.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "gui/common/dialogs.h"

namespace zemtal::ui {

void EnterMovesOn::watch(QWidget* w) {
    w->installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                if (auto* box = qobject_cast<QComboBox*>(w); box && box->view()->isVisible())
                    return false; // Enter picks in an open list
                QWidget* next = w->nextInFocusChain();
                while (next && next != w &&
                       (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)))
                    next = next->nextInFocusChain();
                if (next && next != w) next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString choiceText(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

QLabel* makeTitle(const QString& objectName, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setProperty("role", QStringLiteral("title"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    return l;
}

void reportFailure(QWidget* parent, const char* headline, const data::Result& result) {
    QString text = QString::fromUtf8(headline);
    if (!result.error.isEmpty()) text += QStringLiteral("\n\n") + result.error;
    Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(kMessageTitle), text);
}

} // namespace zemtal::ui
