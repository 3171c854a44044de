/*
 * Shared widget helpers with no common state: an event filter that makes Enter move the focus on,
 * factories for buttons and captions, text helpers for right-to-left display, a warning box for
 * failed writes, and window centring. The filter works only on widgets passed to watch.
 * reportFailure shows its box through Dialogs, so tests record it instead of blocking.
 * placeCentred needs the window's final layout and size, so it must run before the window is
 * shown.
 */
#include "gui/common/uihelpers.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>
#include <algorithm>

#include "gui/common/dialogs.h"

namespace zemtal::ui {

void EnterMovesOn::watch(QWidget* w) {
    w->installEventFilter(this);
}

// Shift+Enter also moves on; only Control and Alt leave Enter to the widget.
bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // While a combo box's list is open, Enter is left to the list to pick the entry.
                if (auto* box = qobject_cast<QComboBox*>(w); box && box->view()->isVisible())
                    return false; // Enter picks in an open list
                // Walks the focus chain, skipping disabled, hidden and non-tab-focus widgets, and
                // stops on coming back to w.
                QWidget* next = w->nextInFocusChain();
                while (next && next != w &&
                       (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)))
                    next = next->nextInFocusChain();
                if (next && next != w) next->setFocus(Qt::TabFocusReason);
                // The key is eaten even when no other widget takes the focus, so the watched
                // widget never sees this Enter.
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
    // makeChoice sets index -1, so an untouched list reads as empty even though the placeholder
    // text is showing.
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

QLabel* makeTitle(const QString& objectName, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    // A dynamic property that style sheets can select with [role="title"].
    l->setProperty("role", QStringLiteral("title"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    return l;
}

void reportFailure(QWidget* parent, const char* headline, const data::Result& result) {
    QString text = QString::fromUtf8(headline);
    // The blank line and the store's explanation are added only when the result carries an error
    // text.
    if (!result.error.isEmpty()) text += QStringLiteral("\n\n") + result.error;
    Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(kMessageTitle), text);
}

QString isolated(const QString& text) {
    if (text.isEmpty()) return text;
    // Empty text is returned without marks.
    return QChar(0x2068) + text + QChar(0x2069); // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
}

void setElidedText(QLabel* label, const QString& text, int width) {
    // The text is cut first and the isolate marks are added afterwards, so the marks do not count
    // against the width.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(isolated(shown));
    label->setToolTip(shown == text ? QString() : text);
}

void setRightToLeftText(QPlainTextEdit* editor) {
    // Both the widget's direction and the document's default option are set; AlignAbsolute makes
    // AlignRight mean the physical right edge whatever the direction.
    editor->setLayoutDirection(Qt::RightToLeft);
    QTextOption option = editor->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    editor->document()->setDefaultTextOption(option);
}

void placeCentred(QWidget* window, const QWidget* over) {
    if (!window) return;
    // The anchor is the top-level window holding `over`; when `over` is null or has no screen, the
    // primary screen is used.
    const QWidget* anchor = over ? over->window() : nullptr;
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A hidden anchor is treated like no anchor: the window is centred on the available area.
    const QRect target = anchor && anchor->isVisible() ? anchor->frameGeometry() : area;
    // The size it will show at: a window nobody sized takes its layout's size on showing.
    window->ensurePolished();
    if (QLayout* layout = window->layout()) layout->activate(); // grows it to what the skin needs
    // A window that was already resized keeps its size; only an unsized one takes its layout's
    // size.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QSize size = window->size().expandedTo(window->minimumSizeHint()).boundedTo(area.size());
    QPoint topLeft = target.center() - QPoint(size.width() / 2, size.height() / 2);
    // The size is bounded to the area, so each upper limit is never below the lower one. Example:
    // an area 1920 wide from x 0 with an 800-wide window allows x from 0 to 1120.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), area.right() - size.width() + 1));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), area.bottom() - size.height() + 1));
    window->move(topLeft);
}

} // namespace zemtal::ui
