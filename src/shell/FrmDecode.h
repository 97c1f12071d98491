#pragma once

#include "strings/StringTable.h"
#include "shell/SingleStringDialog.h"

namespace veilpost {

// frmDecode: turns the character references typed into txtOriginal back into text in
// txtDecoded, at every keystroke.
class FrmDecode : public SingleStringDialog {
public:
    explicit FrmDecode(const StringTable& strings, QWidget* parent = nullptr);

protected:
    [[nodiscard]] QString resultFor(const QString& text) override;
};

} // namespace veilpost
