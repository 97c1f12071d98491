#pragma once

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace veilpost {

class ReportListView;

// The controls of the main window, named as everywhere in the program. The window owns them;
// each carries its name as objectName (option buttons as optScrambleMethod0 to 2 and
// optSearchFor0 to 2, their groups as optScrambleMethod and optSearchFor).
struct MainWindowUi {
    // Left column
    QGroupBox* fraFilesToSearch = nullptr;
    ReportListView* lvwFiles = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdAddFile = nullptr;
    QGroupBox* fraOptions = nullptr;
    std::array<QRadioButton*, 3> optScrambleMethod{}; // 0 Decimal, 1 Hexdecimal, 2 Mixed
    QButtonGroup* optScrambleMethodGroup = nullptr;
    QGroupBox* fraSearchFor = nullptr;
    std::array<QRadioButton*, 3> optSearchFor{}; // 0 URLs, 1 Both, 2 eMail adresses
    QButtonGroup* optSearchForGroup = nullptr;
    QCheckBox* chkIncludeText = nullptr;

    // Right column
    QGroupBox* fraReplacements = nullptr;
    ReportListView* lvwReplacements = nullptr;
    QCheckBox* chkTestModeOnly = nullptr;
    QGroupBox* fraCurrentFile = nullptr;
    QLabel* lblCurrentFile = nullptr;
    QProgressBar* prgBar = nullptr;
    QLabel* lblCurrentProcessedTag = nullptr;
    QLabel* lblCurrentTag = nullptr;
    QProgressBar* prgBar2 = nullptr;

    // Bottom row
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdDescramble = nullptr;
    QPushButton* cmdGo = nullptr;

    // Menu bar
    QMenu* mnuFile = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuRemoveAll = nullptr;
    QAction* mnuOpenFileList = nullptr;
    QAction* mnuSaveFileList = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEncode = nullptr;
    QAction* mnuStart = nullptr;
    QAction* mnuEncodeString = nullptr;
    QMenu* mnuDescrambleMenu = nullptr;
    QAction* mnuStartDescramble = nullptr;
    QAction* mnuDescramble = nullptr;
    QMenu* mnuAboutMenu = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuSysInfo = nullptr;
    QAction* mnuAbout = nullptr;

    // Pop-up menus of the two lists
    QMenu* mnuFileWindow = nullptr;
    QAction* mnuAddFile = nullptr;
    QAction* mnuRemoveFile = nullptr;
    QAction* mnuRemoveAllFiles = nullptr;
    QMenu* mnuReplacementsWindow = nullptr;
    QAction* mnuCopyToClipboard = nullptr;
    QAction* mnuCopyAllToClipboard = nullptr;
    QAction* mnuDetails = nullptr;
};

} // namespace veilpost
