#pragma once

#include "strings/StringTable.h"

#include <QDialog>
#include <array>

class QPlainTextEdit;

namespace veilpost {

// frmReplacementDetails: one row of the replacement list in full length, File, Old tag and New
// tag in the editable fields txtFile, txtOldTag and txtNewTag, each with a copy button
// (cmdClipboardName0 to 2) that copies the field's current text. Edits stay in the dialog.
// A long value wraps within its field, which grows with it up to a few lines and scrolls
// beyond; the dialog can be resized. cmdClose is the default button; Enter (also in a field)
// and Escape close.
class FrmReplacementDetails : public QDialog {
public:
    explicit FrmReplacementDetails(const StringTable& strings, QWidget* parent = nullptr);

    // Fills the three fields and sizes the dialog to show them.
    void setRow(const QString& file, const QString& oldTag, const QString& newTag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::array<QPlainTextEdit*, 3> m_fields{}; // File, Old tag, New tag
};

} // namespace veilpost
