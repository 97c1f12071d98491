#pragma once

#include <QLatin1String>

class QDialog;
class QLayout;
class QVBoxLayout;

namespace veilpost {

class StringTable;

// Gives a widget its name, so that tests and screenshots find it, and returns it.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The layout of the small fixed-size dialogs: `content` above a row with the default button
// "Close" (cmdClose) at its right, which closes the dialog.
QVBoxLayout* layoutWithCloseButton(QDialog& dialog, QLayout* content, const StringTable& strings);

} // namespace veilpost
