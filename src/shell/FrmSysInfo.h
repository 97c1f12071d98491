#pragma once

#include "strings/StringTable.h"

#include <QDialog>
#include <QString>
#include <vector>

namespace veilpost {

// One line of the system-information view.
struct SystemFact {
    const char* name; // objectName of the value's field: "txtOperatingSystem", ...
    QString label;    // "Operating system:" or its German text
    QString value;
};

// What the system-information view shows, labelled in `language`: operating system, kernel,
// processor architecture, Qt version, program version, interface language and the primary
// screen's size ("-" without a screen).
[[nodiscard]] std::vector<SystemFact> systemFacts(Language language);

// frmSysInfo: the facts of systemFacts in read-only fields, with cmdClose ("Close").
class FrmSysInfo : public QDialog {
public:
    explicit FrmSysInfo(const StringTable& strings, QWidget* parent = nullptr);
};

} // namespace veilpost
