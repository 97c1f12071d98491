#pragma once

#include "shell/MainWindowUi.h"

class QMainWindow;

namespace veilpost {

// Builds the main window's controls and their layout: two columns of frames over a bottom
// row of buttons, with Tab walking them in that reading order. Captions that come from the
// string table are left for ApplyLanguage; only the fixed ones are set here.
[[nodiscard]] MainWindowUi buildMainWindowLayout(QMainWindow& window);

} // namespace veilpost
