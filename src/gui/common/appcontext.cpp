/*
 * Supplies the version numbers and the title-plus-version text, and ends the program through a
 * replaceable action that falls back to QCoreApplication::quit().
 */
#include "gui/common/appcontext.h"

#include <QCoreApplication>

#include "appversion.h"
#include "scoring/messages.h"

namespace zemtal::ui {

int versionMajor() {
    return kVersionMajor;
}
int versionMinor() {
    return kVersionMinor;
}

QString versionText() {
    return QString::fromUtf8(kAppTitle) + QLatin1Char(' ') + QString::number(versionMajor()) +
           QLatin1Char('.') + QString::number(versionMinor());
}

namespace {
// A function-local static, created on first use; while it holds no action, endProgram() quits.
std::function<void()>& endAction() {
    static std::function<void()> action;
    return action;
}
} // namespace

void setEndProgramAction(std::function<void()> action) {
    endAction() = std::move(action);
}

void endProgram() {
    if (endAction())
        endAction()();
    else
        QCoreApplication::quit();
}

} // namespace zemtal::ui
