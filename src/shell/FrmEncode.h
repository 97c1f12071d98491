#pragma once

#include "codec/ScrambleRandom.h"
#include "strings/StringTable.h"
#include "shell/SingleStringDialog.h"

#include <array>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace veilpost {

// frmEncode: scrambles the input box's text into txtEncoded at every keystroke, by the method
// of the option buttons optScrambleMethod0 to 2 in fraOptions (Decimal, Hexdecimal, Mixed);
// a click on an option scrambles again. Every opening starts empty with Mixed selected.
class FrmEncode : public SingleStringDialog {
public:
    explicit FrmEncode(const StringTable& strings, QWidget* parent = nullptr);

    // The selected method as the option buttons number it: 1 Decimal, 2 Hexdecimal, 3 Mixed.
    [[nodiscard]] int methodNumber() const;

protected:
    [[nodiscard]] QString resultFor(const QString& text) override;

private:
    QGroupBox* m_options;
    std::array<QRadioButton*, 3> m_methods{};
    QButtonGroup* m_methodGroup;
    // Mixed draws from one generator for the whole dialog, seeded when it opens.
    ScrambleRandom m_random;
};

} // namespace veilpost
