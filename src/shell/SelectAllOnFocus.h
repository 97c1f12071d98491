#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace veilpost {

// Makes `edit` select its whole text whenever it gets the focus, so that a keyboard copy takes
// all of it. Also when it is clicked into: the click would otherwise put the cursor in place
// of the selection.
void selectAllOnFocus(QLineEdit& edit);
void selectAllOnFocus(QPlainTextEdit& edit);

} // namespace veilpost
