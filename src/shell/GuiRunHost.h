#pragma once

#include "run/RunHost.h"
#include "shell/EscapeLatch.h"

namespace veilpost {

class FrmMain;

// The main window as the host of a scramble or descramble run: the question, the busy state
// and hourglass, the progress frame with both bars and three labels, a row in the
// replacement list for every finding, the error boxes, the Escape poll with the event pump
// before it, and at the end the column fit, the list caption and the closing message.
// With `auditPages` (a scramble in test mode), every finished page is also audited as the
// scramble would leave it: a row for each address a harvester could still read, with the
// page's name and line.
class GuiRunHost : public RunHost {
public:
    explicit GuiRunHost(FrmMain& window, bool auditPages = false);

    bool confirmStart(const RunMessage& question) override;
    void runStarted(std::size_t fileCount) override;
    void fileStarted(std::size_t fileNumber, std::size_t fileCount, const std::string& fileName,
                     const std::string& caption) override;
    void progress(const RunProgress& progress) override;
    void addRecord(const ReplacementRecord& record) override;
    void pageFinished(const std::string& path, const std::string& fileName,
                      const std::string& pageText) override;
    void reportError(const RunError& error) override;
    void pumpEvents() override;
    bool cancelRequested() override;
    void runFinished(const RunOutcome& outcome) override;

private:
    void resetProgressDisplay();

    FrmMain& m_window;
    EscapeLatch m_escape;
    bool m_auditPages;
    bool m_started = false;
};

} // namespace veilpost
