#pragma once

class QButtonGroup;

namespace veilpost {

// Makes the selected button of `group` its only Tab stop, now and whenever the selection
// changes, so that Tab into the group lands on it; the arrow keys move within the group. While
// no button is selected, every button is a Tab stop.
void keepTabStopOnSelected(QButtonGroup& group);

} // namespace veilpost
