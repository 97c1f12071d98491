#pragma once

#include "shell/MainWindowUi.h"

class QMainWindow;

namespace veilpost {

// Builds the menu bar and the two lists' pop-up menus into `ui`, with their shortcuts and
// separators. Captions that come from the string table are left for ApplyLanguage.
void buildMainWindowMenus(QMainWindow& window, MainWindowUi& ui);

} // namespace veilpost
