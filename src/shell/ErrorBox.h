#pragma once

#include "strings/StringTable.h"

#include <QString>
#include <exception>

class QWidget;

namespace veilpost {

class Prompter;

// The error box every command shows for a failure: title "Error (3010)", text
// "An error occured:", two line breaks and the description, warning icon.
void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings, int number,
                       const QString& description);

// The same for a caught exception: an XMLConfigurationError with its number and description,
// a system error with its error code, anything else with number 0 and its what().
void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings,
                       const std::exception& failure);

// The same with `lead`, a sentence in the user's language that says what went wrong, before
// the failure's own description (which may be English parser text): "An error occured:",
// two line breaks, `lead`, two line breaks, the description.
void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings,
                       const std::exception& failure, const QString& lead);

} // namespace veilpost
