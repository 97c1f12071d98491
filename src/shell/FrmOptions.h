#pragma once

#include "strings/StringTable.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace veilpost {

class Prompter;
class SettingsStore;

// frmOptions: the file-list document that opens at every start. Shows "LoadOnStartup" in the
// check box chkLoadOnStartup and "LoadOnStartupFile" in the read-only txtFile; cmdOpenFile
// ("...") chooses the file. cmdOK stores both, "1" only for a ticked box with a path and
// otherwise "0" and an empty path. cmdCancel is the default button, so Enter cancels unless
// another button has the focus; Escape cancels too. Cancelling stores nothing.
// Below, the frame "Scramble options" holds chkAllLinks ("AllLinks"): runs reach every link a
// browser follows, chkAllAddresses ("AllAddresses"): scrambles replace plain-text addresses
// whatever stands before them, and the protection levels against harvesters that parse the page,
// chkProtectLinks ("ProtectLinks") and chkProtectText ("ProtectText"), each with a tooltip
// that says what it costs; cmdOK stores each as "1" or "0".
class FrmOptions : public QDialog {
public:
    FrmOptions(SettingsStore& settings, Prompter& prompter, const StringTable& strings,
               QWidget* parent = nullptr);

private:
    // The open dialog for the start-up list; a chosen name goes into txtFile, nothing else
    // changes.
    void chooseFile();
    void store();

    SettingsStore& m_settings;
    Prompter& m_prompter;
    const StringTable& m_strings;
    QCheckBox* m_loadOnStartup;
    QLineEdit* m_file;
    QCheckBox* m_allLinks;
    QCheckBox* m_allAddresses;
    QCheckBox* m_protectLinks;
    QCheckBox* m_protectText;
};

} // namespace veilpost
