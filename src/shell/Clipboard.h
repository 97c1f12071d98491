#pragma once

#include <QString>

class QIcon;
class QToolButton;

namespace veilpost {

// Empties the clipboard, then puts `text` on it as plain text; an empty text leaves an empty
// text there.
void putOnClipboard(const QString& text);

// A small clipboard: a brown board, a sheet of paper with lines and a metal clip.
[[nodiscard]] QIcon clipboardIcon();

// A picture button without caption that shows the clipboard icon, named `name`, with
// `toolTip`.
[[nodiscard]] QToolButton* clipboardButton(const char* name, const QString& toolTip);

} // namespace veilpost
