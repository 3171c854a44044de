#pragma once
// What every window of the application is handed: the data folder, the store on it and
// the link addresses of zemtal2.ini. One context lives for the whole run.
#include <QString>
#include <functional>

#include "data/datafolder.h"
#include "data/store.h"
#include "gui/common/links.h"

namespace zemtal::ui {

struct AppContext {
    explicit AppContext(const QString& dataRoot)
        : folder(dataRoot), store(folder), links(LinkConfig::load(folder)) {}

    data::DataFolder folder;
    data::Store store;
    LinkConfig links;
};

// The version text: the application title, a blank, major "." minor ("ZEMTAL-II 2.0").
QString versionText();
int versionMajor();
int versionMinor();

// Ends the program (after a backup, a restore, or leaving through the exit window).
// Tests replace the action to observe it.
void endProgram();
void setEndProgramAction(std::function<void()> action);

} // namespace zemtal::ui
