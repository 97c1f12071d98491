#include "shell/SelectedTabStop.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace veilpost {
namespace {

void placeTabStop(const QButtonGroup& group) {
    const QAbstractButton* selected = group.checkedButton();
    for (QAbstractButton* button : group.buttons()) {
        const bool stop = selected == nullptr || button == selected;
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace

void keepTabStopOnSelected(QButtonGroup& group) {
    // Qt moves the stop only when a button gets the focus, so that at first Tab lands on
    // whichever button comes first.
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group,
                     [&group] { placeTabStop(group); });
    placeTabStop(group);
}

} // namespace veilpost
