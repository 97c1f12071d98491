/*
 * Gives the shared single-string dialog its descrambling texts and, through resultFor, its
 * conversion: the typed text goes to the core's string form, through DescrambleString, and back to
 * Qt's.
 */
#include "shell/FrmDecode.h"

#include "codec/Encoder.h"
#include "shell/QtText.h"

namespace veilpost {

FrmDecode::FrmDecode(const StringTable& strings, QWidget* parent)
    : SingleStringDialog(parent, "frmDecode", "txtDecoded") {
    setTexts(qtText(strings.text(str::DescrambleSingleString)),
             labelText(strings.text(str::DescrambleStringPrompt)),
             labelText(strings.text(str::DescrambledString)),
             qtText(strings.text(str::CopyToClipboard)), qtText(strings.text(str::Close)));
}

QString FrmDecode::resultFor(const QString& text) {
    return qtText(DescrambleString(coreText(text)));
}

} // namespace veilpost
