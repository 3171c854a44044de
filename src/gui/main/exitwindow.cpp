/*
 * Runs the exit window, a self-deleting top-level widget that either returns to a new main window,
 * ends the program, or hands over to the backup window. handedOver_ records that one of these
 * paths has taken charge. closeEvent reads it so that closing the window any other way ends the
 * program, and a path that has already acted does not end it twice. The exit and return pictures
 * are drawn in code, each in a normal and a highlighted state.
 */
#include "gui/main/exitwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/backup/backupwindow.h"
#include "gui/common/appcontext.h"
#include "gui/common/commontexts.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/main/maintexts.h"
#include "gui/main/mainwindow.h"

namespace zemtal::ui {

namespace {

// A round picture with a symbol: a door arrow for leaving, a turning arrow for returning.
QPixmap drawPicture(bool leaving, bool highlighted) {
    // Every coordinate below assumes this 72-pixel square.
    const int size = 72;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor base = leaving ? QColor(0xc6, 0x28, 0x28) : QColor(0x2e, 0x7d, 0x32);
    // The highlighted state is the same colour made lighter, for the Active icon mode.
    if (highlighted) base = base.lighter(135);
    p.setPen(QPen(base.darker(130), 2));
    QRadialGradient g(size * 0.35, size * 0.3, size * 0.7);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(1, base);
    p.setBrush(g);
    // The 3-pixel inset keeps the 2-pixel outline inside the pixmap.
    p.drawEllipse(QRectF(3, 3, size - 6, size - 6));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (leaving) {
        // A power symbol.
        p.drawArc(QRectF(20, 22, 32, 32), 120 * 16, 300 * 16);
        p.drawLine(QPointF(36, 16), QPointF(36, 36));
    } else {
        // A turning arrow.
        p.drawArc(QRectF(20, 20, 32, 32), 30 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(52, 26);
        head.lineTo(54, 40);
        head.lineTo(42, 34);
        head.closeSubpath();
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPath(head);
    }
    return pm;
}

QIcon picture(bool leaving) {
    QIcon icon;
    icon.addPixmap(drawPicture(leaving, false), QIcon::Normal);
    // pictureButton sets autoRaise, so the button shows this highlighted pixmap while the mouse is
    // over it.
    icon.addPixmap(drawPicture(leaving, true), QIcon::Active);
    return icon;
}

QToolButton* pictureButton(const QString& objectName, const QIcon& icon, const QString& caption,
                           QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(icon);
    b->setIconSize(QSize(72, 72));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true); // the highlighted picture shows while the mouse is over it
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

QIcon exitPicture() {
    return picture(true);
}
QIcon returnPicture() {
    return picture(false);
}

ExitWindow::ExitWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("exitpro"));
    // The window frees itself when closed, so every path that calls close also ends its life.
    setAttribute(Qt::WA_DeleteOnClose);
    // It is a top-level window even when given a parent.
    setWindowFlag(Qt::Window);

    auto* question = new QLabel(u8(text::kExitQuestion), this);
    question->setObjectName(QStringLiteral("LblQuestion"));
    question->setAlignment(Qt::AlignCenter);
    QFont f = question->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    question->setFont(f);
    backup_ = new QCheckBox(u8(text::kMakeBackup), this);
    backup_->setObjectName(QStringLiteral("ChkBackup"));

    auto* exit = pictureButton(QStringLiteral("CmdExit"), exitPicture(), u8(text::kCmdExit), this);
    auto* back = pictureButton(QStringLiteral("CmdReturn"), returnPicture(), u8(text::kReturn), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addSpacing(40);
    buttons->addWidget(exit);
    buttons->addStretch();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(28, 22, 28, 18);
    box->setSpacing(16);
    box->addWidget(question);
    box->addWidget(backup_, 0, Qt::AlignHCenter);
    box->addLayout(buttons);

    connect(exit, &QToolButton::clicked, this, &ExitWindow::leave);
    connect(back, &QToolButton::clicked, this, &ExitWindow::returnToProgram);

    setWindowTitle(u8(text::kExitCaptionA));
    captionTimer_ = new QTimer(this);
    captionTimer_->setInterval(500);
    connect(captionTimer_, &QTimer::timeout, this, &ExitWindow::toggleCaption);
    captionTimer_->start();

    skin::applyCurrent(this, ctx_.folder);
    // Focus starts on the return button, so pressing Enter by accident goes back to the program
    // rather than leaving.
    back->setFocus();
    adjustSize();
    // The size is fixed to its natural size, and the width is at least 460 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

bool ExitWindow::backupRequested() const {
    return backup_->isChecked();
}

void ExitWindow::toggleCaption() {
    captionA_ = !captionA_;
    setWindowTitle(u8(captionA_ ? text::kExitCaptionA : text::kExitCaptionB));
}

void ExitWindow::returnToProgram() {
    // This is set before close, so closeEvent knows a new main window has taken over and does not
    // end the program.
    handedOver_ = true;
    MainWindow::open(ctx_);
    close();
}

void ExitWindow::leave() {
    if (backup_->isChecked()) {
        handedOver_ = true;
        // The backup window has no parent, so it outlives this hidden window. handedOver_ stops
        // the later close from ending the program early.
        auto* backup = new BackupWindow(ctx_);
        placeCentred(backup, this);
        backup->show();
        hide();
        // The program ends when the backup window closes; this window goes with it.
        connect(backup, &QObject::destroyed, this, &QObject::deleteLater);
        return;
    }
    handedOver_ = true;
    // This ends the program directly. The flag set just before keeps closeEvent from calling
    // endProgram a second time.
    endProgram();
    close();
}

void ExitWindow::closeEvent(QCloseEvent* event) {
    // The caption timer stops on every close path, so toggleCaption no longer runs.
    captionTimer_->stop();
    event->accept();
    if (!handedOver_) endProgram(); // closing the exit window itself leaves nothing open
}

} // namespace zemtal::ui
