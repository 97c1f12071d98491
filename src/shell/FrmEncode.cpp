/*
 * Extends the shared single-string dialog with a group of three method buttons. The base class
 * asks resultFor for the output, and resultFor reads the selected button through methodNumber at
 * each call, so no copy of the choice is kept.
 */
#include "shell/FrmEncode.h"

#include "codec/Encoder.h"
#include "shell/QtText.h"
#include "shell/SelectedTabStop.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace veilpost {

FrmEncode::FrmEncode(const StringTable& strings, QWidget* parent)
    : SingleStringDialog(parent, "frmEncode", "txtEncoded"), m_options(new QGroupBox),
      m_methodGroup(new QButtonGroup(this)), m_random(ScrambleRandom::fromEntropy()) {
    setTexts(qtText(strings.text(str::ScrambleSingleStringTitle)),
             labelText(strings.text(str::ScrambleStringPrompt)),
             labelText(strings.text(str::ScrambledString)),
             qtText(strings.text(str::CopyToClipboard)), qtText(strings.text(str::Close)));

    m_options->setObjectName(QStringLiteral("fraOptions"));
    m_options->setTitle(qtText(strings.text(str::ScrambleOptions)));
    m_methodGroup->setObjectName(QStringLiteral("optScrambleMethod"));
    auto* row = new QHBoxLayout(m_options);
    row->setSpacing(12);
    const std::array<int, 3> captions = {str::Decimal, str::Hexdecimal, str::Mixed};
    for (int index = 0; index < 3; ++index) {
        m_methods[index] = new QRadioButton(qtText(strings.text(captions[index])));
        m_methods[index]->setObjectName(QStringLiteral("optScrambleMethod%1").arg(index));
        // The group id equals the index, and methodNumber relies on this.
        m_methodGroup->addButton(m_methods[index], index);
        row->addWidget(m_methods[index]);
    }
    m_methods[2]->setChecked(true);
    keepTabStopOnSelected(*m_methodGroup);
    addBottomLeft(m_options);

    // idClicked reports clicks by the user, not setChecked calls, so the typed text is scrambled
    // again when the user picks a method.
    connect(m_methodGroup, &QButtonGroup::idClicked, this, [this] { updateResult(); });
}

int FrmEncode::methodNumber() const {
    // Ids count from 0 and methods from 1, so Mixed, with id 2, gives 3.
    return m_methodGroup->checkedId() + 1;
}

QString FrmEncode::resultFor(const QString& text) {
    return qtText(
        ScrambleString(coreText(text), scrambleMethodFromNumber(methodNumber()), m_random));
}

} // namespace veilpost
