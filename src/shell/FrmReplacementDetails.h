#pragma once

#include "strings/StringTable.h"

#include <QDialog>
#include <array>

class QLineEdit;

namespace veilpost {

// frmReplacementDetails: one row of the replacement list in full length, File, Old tag and New
// tag in the editable fields txtFile, txtOldTag and txtNewTag, each with a copy button
// (cmdClipboardName0 to 2) that copies the field's current text. Edits stay in the dialog.
// cmdClose is the default button; Enter and Escape close.
class FrmReplacementDetails : public QDialog {
public:
    explicit FrmReplacementDetails(const StringTable& strings, QWidget* parent = nullptr);

    // Fills the three fields.
    void setRow(const QString& file, const QString& oldTag, const QString& newTag);

private:
    std::array<QLineEdit*, 3> m_fields{}; // File, Old tag, New tag
};

} // namespace veilpost
