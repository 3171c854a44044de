/*
 * Builds the widgets the answer windows share: sizing and centring a window on its screen, a hint
 * line of labels and key caps, buttons that Enter does not press, and the client bar. Each
 * function creates its widgets under the given parent and returns them. The exception is the
 * client bar's row layout, which has no parent: the caller must insert it into a layout of its
 * own, and that layout then owns it.
 */
#include "gui/answers/answerwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "data/utf8.h"
#include "gui/common/uihelpers.h"

namespace zemtal::answers {

void fitToScreen(QWidget* window, QSize preferred) {
    QScreen* screen = window->screen();
    // A window not yet placed on a screen only gets the preferred size and is not moved.
    if (!screen) {
        window->resize(preferred);
        return;
    }
    const QRect avail = screen->availableGeometry();
    // The title bar and the frame come on top of the window's own size.
    const QSize room = avail.size() - QSize(12, 40);
    window->resize(preferred.boundedTo(room));
    // Centres on the free area, not the whole screen, and sets the window 10 pixels above the
    // exact centre.
    window->move(avail.center() - QPoint(window->width() / 2, window->height() / 2 + 10));
}

QWidget* makeKeyLine(const QString& title, const QList<KeyHint>& hints, const QString& note,
                     QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("FrameKeys"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(new QLabel(title, line));
    for (const KeyHint& hint : hints) {
        row->addSpacing(14);
        row->addWidget(new QLabel(hint.action + QLatin1Char(':'), line));
        for (const QString& key : hint.keys) {
            auto* cap = new QLabel(key, line);
            cap->setObjectName(QStringLiteral("KeyCap"));
            // Each cap is forced left to right, so a multi-character key name such as Enter reads
            // correctly inside a right-to-left window.
            cap->setLayoutDirection(Qt::LeftToRight);
            cap->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(dark); border-radius: 4px;"
                                              " padding: 0px 6px; background: palette(base); }"));
            cap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(cap, 0, Qt::AlignVCenter);
        }
    }
    if (!note.isEmpty()) {
        row->addSpacing(14);
        row->addWidget(new QLabel(note, line));
    }
    row->addStretch(1);
    return line;
}

QPushButton* makeQuietButton(const char* objectName, const char* caption, QWidget* parent) {
    QPushButton* b = ui::makeButton(QString::fromLatin1(objectName), u8(caption), parent);
    // Both flags are cleared because a dialog otherwise gives an auto-default button the Enter
    // press whenever that button holds the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

ClientBar makeClientBar(const char* codeLabel, const char* selectCaption, const char* nameLabel,
                        QWidget* parent) {
    ClientBar bar{};
    auto* codeCaption = new QLabel(u8(codeLabel), parent);
    bar.code = new QLineEdit(parent);
    bar.code->setObjectName(QStringLiteral("TxtCode"));
    bar.code->setFixedWidth(130);
    bar.code->setLayoutDirection(Qt::LeftToRight);
    bar.code->setAlignment(Qt::AlignCenter);
    codeCaption->setBuddy(bar.code);
    bar.select = makeQuietButton("Command1", selectCaption, parent);
    auto* nameCaption = new QLabel(u8(nameLabel), parent);
    bar.name = new QLabel(parent);
    bar.name->setObjectName(QStringLiteral("LblName"));
    QFont bold = bar.name->font();
    bold.setBold(true);
    bar.name->setFont(bold);

    // Has no parent; the window adds this row to its own layout and then appends its own commands
    // at the end.
    bar.layout = new QHBoxLayout;
    bar.layout->setSpacing(8);
    bar.layout->addWidget(codeCaption);
    bar.layout->addWidget(bar.code);
    bar.layout->addWidget(bar.select);
    bar.layout->addSpacing(24);
    bar.layout->addWidget(nameCaption);
    bar.layout->addWidget(bar.name);
    return bar;
}

} // namespace zemtal::answers
