#pragma once

#include "strings/StringTable.h"
#include "shell/MainWindowUi.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QMainWindow;
class QWidget;

namespace veilpost {

// The main window's busy state while a run or a file-list load or save works: the commands,
// lists and options are disabled, the replacement list is emptied and the title carries the
// cancel hint.
class BusyState {
public:
    BusyState(QMainWindow& window, const MainWindowUi& ui, const StringTable& strings);

    // `enabled` false enters the busy state, true leaves it; there is no nesting. Sets the
    // enabled state of every command, list and option control the busy state covers.
    // Entering also empties lvwReplacements and sets the title to
    // "Quillfen Veilpost - Work in progress, press 'ESC' to cancel ..."; leaving sets it back
    // to the product title. The other entries of the disabled menus (Start, Exit, Help, ...)
    // keep their own enabled state, yet are disabled while busy as well, because Qt would
    // still fire their shortcuts; leaving gives them back the state they had, and the focus
    // goes back to the control that had it on entering, when that can take it.
    void SetBusy(bool enabled);

    [[nodiscard]] bool isBusy() const { return m_busy; }

private:
    QMainWindow& m_window;
    const MainWindowUi& m_ui;
    const StringTable& m_strings;
    QList<QWidget*> m_widgets;
    QList<QAction*> m_actions;
    QList<QAction*> m_lockedActions; // keep their own state, but must not fire while busy
    QHash<QAction*, bool> m_lockedStates;
    QPointer<QWidget> m_focusBefore; // the window's focus when the busy state began
    bool m_busy = false;
};

} // namespace veilpost
