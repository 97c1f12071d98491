/*
 * Switches the main window between ready and busy by walking three lists gathered once from the
 * window's controls. Widgets and plain actions are set straight to the requested state, while the
 * locked actions have theirs recorded on entering and given back on leaving. SetBusy drives this,
 * and m_busy tells a first entering call from a repeated one, so the recorded states and the
 * remembered focus stay intact.
 */
#include "shell/BusyState.h"

#include "shell/QtText.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace veilpost {

BusyState::BusyState(QMainWindow& window, const MainWindowUi& ui, const StringTable& strings)
    : m_window(window), m_ui(ui), m_strings(strings) {
    m_widgets = {ui.cmdGo,    ui.cmdDescramble,   ui.cmdExit,         ui.cmdHelp,
                 ui.cmdAbout, ui.cmdRemove,       ui.cmdRemoveAll,    ui.cmdAddFile,
                 ui.lvwFiles, ui.lvwReplacements, ui.chkTestModeOnly, ui.chkIncludeText};
    for (QRadioButton* button : ui.optScrambleMethod)
        m_widgets.append(button);
    for (QRadioButton* button : ui.optSearchFor)
        m_widgets.append(button);

    m_actions = {ui.mnuFile->menuAction(),
                 ui.mnuEncode->menuAction(),
                 ui.mnuDescrambleMenu->menuAction(),
                 ui.mnuAboutMenu->menuAction(),
                 ui.mnuAbout,
                 ui.mnuAdd,
                 ui.mnuDescramble,
                 ui.mnuOptions,
                 ui.mnuOpenFileList,
                 ui.mnuSaveFileList,
                 ui.mnuAddFile,
                 ui.mnuCopyAllToClipboard,
                 ui.mnuCopyToClipboard};
    // An action belongs here when it has an enabled state of its own; in m_actions, leaving the
    // busy state would enable it regardless.
    m_lockedActions = {ui.mnuStart,          ui.mnuStartDescramble,
                       ui.mnuEncodeString,   ui.mnuRemoveAll,
                       ui.mnuExit,           ui.mnuHelp,
                       ui.mnuSysInfo,        ui.mnuRemoveFile,
                       ui.mnuRemoveAllFiles, ui.mnuDetails};
}

void BusyState::SetBusy(bool enabled) {
    // Disabling the focused control moves the focus away for good: note it first.
    if (!enabled && !m_busy) m_focusBefore = m_window.focusWidget();
    for (QWidget* widget : m_widgets)
        widget->setEnabled(enabled);
    for (QAction* action : m_actions)
        action->setEnabled(enabled);

    const QString title = qtText(m_strings.text(str::ProductTitle));
    if (enabled) {
        // Without the m_busy check, a first SetBusy(true) would read an empty hash, whose value()
        // yields false, and disable these actions.
        if (m_busy)
            for (QAction* action : m_lockedActions)
                action->setEnabled(m_lockedStates.value(action));
        m_busy = false;
        m_window.setWindowTitle(title);
        // Has to come after the widgets are enabled, as a disabled one fails this test. The
        // QPointer is null if the widget was destroyed meanwhile.
        if (m_focusBefore != nullptr && m_focusBefore->isEnabled() &&
            m_focusBefore->isVisibleTo(&m_window))
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        m_focusBefore = nullptr;
        return;
    }
    // Recording again on a second SetBusy(false) would store false for actions already disabled
    // here, and leaving would keep them disabled.
    if (!m_busy) {
        m_lockedStates.clear();
        for (QAction* action : m_lockedActions) {
            m_lockedStates.insert(action, action->isEnabled());
            action->setEnabled(false);
        }
    }
    m_busy = true;
    m_ui.lvwReplacements->clear();
    m_window.setWindowTitle(title + QStringLiteral(" - ") +
                            qtText(m_strings.text(str::WorkInProgress)));
}

} // namespace veilpost
