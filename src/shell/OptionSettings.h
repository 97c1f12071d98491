#pragma once

#include "shell/MainWindowUi.h"

namespace veilpost {

class SettingsStore;

// Sets the option controls from the settings: chkIncludeText ticked when IncludeText is on
// (otherwise left as it is), then each scramble-method and search-for button on or off by its
// key, button 0 to 2 in turn. Switching a button on clears the others of its group and
// switching the selected one off leaves the group with none selected, so with two keys on the
// higher index wins and with none on no button is selected.
void restoreOptions(const MainWindowUi& ui, const SettingsStore& settings);

// Writes the option controls back: "0" to the six button keys, IncludeText as "0" or "1",
// then "1" to the key of every selected button.
void saveOptions(const MainWindowUi& ui, SettingsStore& settings);

} // namespace veilpost
