/*
 * Translates the callbacks of a run into changes of the main window. runStarted puts the window
 * into its busy state and runFinished takes it back; between them the other callbacks move the
 * bars, set the labels and append rows to the replacement list. A wish to stop comes from the
 * Escape latch or from the window, and cancelRequested joins the two. m_started tells runFinished
 * whether there is anything to undo; it is not set back, so this works only on a fresh host for
 * each run.
 */
#include "shell/GuiRunHost.h"

#include "audit/PageAudit.h"
#include "shell/FrmMain.h"
#include "shell/ListViewSorting.h"
#include "shell/Prompter.h"
#include "shell/QtText.h"
#include "shell/RecordColour.h"
#include "shell/ReportListView.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

namespace veilpost {

namespace {

QString qt(const std::string& text) {
    return qtText(text);
}

// Progress bars count in int. With a 32-bit int, a size of 3,000,000,000 becomes 2,147,483,647
// instead of turning negative.
int clampToInt(std::size_t value) {
    return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// Question shares the warning box because this function has no way to return an answer; the start
// question goes through confirmStart instead.
void show(Prompter& prompter, QWidget* owner, const RunMessage& message) {
    switch (message.icon) {
    case RunMessage::Icon::Information:
        prompter.inform(owner, qt(message.title), qt(message.text));
        break;
    case RunMessage::Icon::Critical:
        prompter.stop(owner, qt(message.title), qt(message.text));
        break;
    case RunMessage::Icon::Warning:
    case RunMessage::Icon::Question:
        prompter.warn(owner, qt(message.title), qt(message.text));
        break;
    }
}

} // namespace

GuiRunHost::GuiRunHost(FrmMain& window, bool auditPages)
    : m_window(window), m_auditPages(auditPages) {
}

bool GuiRunHost::confirmStart(const RunMessage& question) {
    return m_window.prompter().ask(&m_window, qt(question.title), qt(question.text));
}

void GuiRunHost::runStarted(std::size_t fileCount) {
    m_started = true;
    const MainWindowUi& ui = m_window.ui();
    m_window.beginRun();
    // The argument runs against the name: false goes in when the run starts, and runFinished
    // passes true when it is over.
    m_window.SetBusy(false);
    // The labels carry a disabled flag of their own, which enabling the frame does not lift, so
    // each is enabled by itself. The bars have no such flag and follow the frame.
    for (QWidget* w :
         {static_cast<QWidget*>(ui.fraCurrentFile),
          static_cast<QWidget*>(ui.lblCurrentProcessedTag),
          static_cast<QWidget*>(ui.lblCurrentFile), static_cast<QWidget*>(ui.lblCurrentTag)})
        w->setEnabled(true);
    ui.lblCurrentFile->clear();
    ui.lblCurrentTag->clear();
    ui.prgBar->setRange(0, clampToInt(fileCount));
    ui.prgBar->setValue(0);
    // Only the minimum is known here; the maximum arrives through progress() as itemMaximum.
    ui.prgBar2->setMinimum(0);
    // Qt keeps override cursors on a stack, so this call needs exactly one
    // restoreOverrideCursor(), which runFinished makes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui.lvwReplacements->clear();
    m_window.UpdateReplacementsCaption();
    m_escape.start(); // only now: Escape in the start question answers No
}

void GuiRunHost::fileStarted(std::size_t fileNumber, std::size_t, const std::string& fileName,
                             const std::string& caption) {
    const MainWindowUi& ui = m_window.ui();
    ui.prgBar->setValue(clampToInt(fileNumber));
    ui.lblCurrentFile->setText(qt(fileName));
    // repaint() draws at once; a plain update would wait until events are next processed.
    ui.lblCurrentFile->repaint();
    ui.fraCurrentFile->setTitle(qt(caption));
}

void GuiRunHost::progress(const RunProgress& progress) {
    const MainWindowUi& ui = m_window.ui();
    // An empty optional leaves its part of the display as it is. The maximum must go first because
    // the bar ignores a value beyond its range: going from a maximum of 10 to 50 with value 30,
    // the reverse order would lose the 30.
    if (progress.itemMaximum) ui.prgBar2->setMaximum(clampToInt(*progress.itemMaximum));
    if (progress.itemValue) ui.prgBar2->setValue(clampToInt(*progress.itemValue));
    if (progress.currentTag) {
        ui.lblCurrentTag->setText(qt(*progress.currentTag));
        ui.lblCurrentTag->repaint();
    }
    if (progress.processedTagLabel)
        ui.lblCurrentProcessedTag->setText(labelText(*progress.processedTagLabel));
}

void GuiRunHost::addRecord(const ReplacementRecord& record) {
    const StringTable& strings = m_window.strings();
    m_window.ui().lvwReplacements->appendRow({qt(recordFileColumn(record, strings)),
                                              qt(record.oldTag),
                                              qt(recordNewTagColumn(record, strings))},
                                             recordColour(record.kind));
    m_window.UpdateReplacementsCaption();
}

void GuiRunHost::pageFinished(const std::string&, const std::string& fileName,
                              const std::string& pageText) {
    if (!m_auditPages) return;
    const StringTable& strings = m_window.strings();
    const QString still = QStringLiteral(" (") + qt(strings.text(str::StillReadable)) + ')';
    // The line only: a scramble changes no line breaks, but the columns of the page as the
    // scramble would leave it are not those of the page on disk.
    for (const AuditFinding& finding : AuditPage(pageText))
        m_window.ui().lvwReplacements->appendRow(
            {qt(fileName) + ':' + QString::number(finding.line) + still, qt(finding.text),
             qt(auditReasonText(finding, strings, AuditAdvice::Window))},
            stillReadableColour());
}

void GuiRunHost::reportError(const RunError& error) {
    show(m_window.prompter(), &m_window, error.message);
}

void GuiRunHost::pumpEvents() {
    // The run holds the GUI thread, so key presses and clicks get through only here. Slots of the
    // window can therefore run inside this call, in the middle of a run.
    QCoreApplication::processEvents();
}

bool GuiRunHost::cancelRequested() {
    // Both are taken, so that a press is not left over for after the run.
    const bool escape = m_escape.takePress();
    return escape || m_window.runCancelRequested();
}

void GuiRunHost::resetProgressDisplay() {
    const MainWindowUi& ui = m_window.ui();
    const StringTable& strings = m_window.strings();
    for (QWidget* w : {static_cast<QWidget*>(ui.lblCurrentFile),
                       static_cast<QWidget*>(ui.lblCurrentProcessedTag),
                       static_cast<QWidget*>(ui.lblCurrentTag)})
        w->setEnabled(false);
    ui.lblCurrentFile->clear();
    ui.lblCurrentTag->clear();
    ui.lblCurrentProcessedTag->setText(labelText(strings.text(str::CurrentProcessedTag)));
    ui.fraCurrentFile->setTitle(qt(strings.text(str::CurrentProcessingFile)));
    ui.prgBar->setValue(0);
    ui.prgBar2->setValue(0);
    ui.fraCurrentFile->setEnabled(false);
}

void GuiRunHost::runFinished(const RunOutcome& outcome) {
    m_escape.stop(); // the closing message answers Escape itself
    // Without runStarted there is no busy state to end and no cursor of this host to restore, and
    // no closing message is shown.
    if (!m_started) return;
    const MainWindowUi& ui = m_window.ui();
    const bool failed = outcome.kind == RunOutcome::Kind::Failed;
    // With three columns, excluding 2 gives min(3 - 2, 3 - 1) = 1 as the last index: columns 0 and
    // 1 are fitted, and the last one stretches over the rest. After a failure the widths stay as
    // they are.
    if (!failed) AdjustColumnWidth(*ui.lvwReplacements, true, 2);
    // After a failure the display goes back to its idle state too, nothing stays hidden.
    resetProgressDisplay();
    m_window.SetBusy(true);
    m_window.UpdateReplacementsCaption();
    // Restored before the closing message, so that the box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // A close confirmed during the run: the window closes once the run is over, without
    // the closing message.
    const bool closing = m_window.runCancelRequested();
    if (!closing) show(m_window.prompter(), &m_window, outcome.message);
    // Closes the pair opened by beginRun() in runStarted, after the cancel request has been read
    // and the message call has returned.
    m_window.endRun();
}

} // namespace veilpost
