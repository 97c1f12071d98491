/*
 * Builds the modal options dialog and carries six settings from the store to the widgets and back.
 * The constructor lays out the widgets, fills them from the settings and connects the buttons.
 * From then on the widgets alone hold the user's changes, including a path picked through
 * chooseFile. Only the OK handler runs store, which first brings the start-up box and path into
 * agreement and then writes every value.
 */
#include "shell/FrmOptions.h"

#include "shell/DialogParts.h"
#include "shell/ErrorBox.h"
#include "shell/FileListDialogs.h"
#include "shell/QtText.h"
#include "shell/SettingsStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilpost {
// Keeps references to the settings, the prompter and the strings, so all three must outlive the
// dialog. The widgets made in the initialiser list have no parent yet; the layouts below give them
// one. The window flags ask for a title but no close button, which leaves the two buttons and
// Escape as ways out.
FrmOptions::FrmOptions(SettingsStore& settings, Prompter& prompter, const StringTable& strings,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_settings(settings), m_prompter(prompter), m_strings(strings),
      m_loadOnStartup(named(new QCheckBox, "chkLoadOnStartup")),
      m_file(named(new QLineEdit, "txtFile")),
      m_allLinks(named(new QCheckBox(qtText(strings.text(str::AllLinksOption))), "chkAllLinks")),
      m_allAddresses(
          named(new QCheckBox(qtText(strings.text(str::AllAddressesOption))), "chkAllAddresses")),
      m_protectLinks(
          named(new QCheckBox(qtText(strings.text(str::ProtectLinksOption))), "chkProtectLinks")),
      m_protectText(
          named(new QCheckBox(qtText(strings.text(str::ProtectTextOption))), "chkProtectText")) {
    setObjectName(QStringLiteral("frmOptions"));
    setModal(true);
    setWindowTitle(qtText(strings.text(str::Options)));

    auto* frame = named(new QGroupBox(qtText(strings.text(str::StartupOptions))), "Frame1");
    m_loadOnStartup->setText(qtText(strings.text(str::LoadOnStartup)));
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(380);
    // The read-only field takes the button colour as its background, so that it doesn't look like
    // a place to type.
    QPalette buttonFace = m_file->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    m_file->setPalette(buttonFace);
    auto* openFile = named(new QPushButton(QStringLiteral("...")), "cmdOpenFile");
    // The width follows the button's own font, with 20 pixels added around the dots; the height is
    // the field's, so that the two line up in the row.
    openFile->setFixedSize(openFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20,
                           m_file->sizeHint().height());

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(4);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(openFile);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(6);
    frameLayout->addWidget(m_loadOnStartup);
    frameLayout->addLayout(fileRow);

    auto* scrambleFrame =
        named(new QGroupBox(qtText(strings.text(str::ScrambleOptions))), "fraScrambleOptions");
    auto* scrambleLayout = new QVBoxLayout(scrambleFrame);
    scrambleLayout->addWidget(m_allLinks);
    scrambleLayout->addWidget(m_allAddresses);
    scrambleLayout->addWidget(m_protectLinks);
    scrambleLayout->addWidget(m_protectText);
    m_protectLinks->setToolTip(qtText(strings.text(str::ProtectLinksHint)));
    m_protectText->setToolTip(qtText(strings.text(str::ProtectTextHint)));

    // Enter cancels while no other button has the focus.
    auto* ok = named(new QPushButton(QStringLiteral("&OK")), "cmdOK");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    // Push buttons in a dialog are auto-default, so one that has the focus takes Enter over from
    // this one.
    cancel->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    // The dialog always has the size its layout asks for, so longer captions widen it and the user
    // can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(frame);
    layout->addWidget(scrambleFrame);
    layout->addLayout(buttons);

    // Read once, at construction: an instance shown a second time would still hold what its
    // widgets last showed.
    m_loadOnStartup->setChecked(settings.isOn(settings::LoadOnStartup));
    m_file->setText(settings.value(settings::LoadOnStartupFile));
    m_allLinks->setChecked(settings.isOn(settings::AllLinks));
    m_allAddresses->setChecked(settings.isOn(settings::AllAddresses));
    m_protectLinks->setChecked(settings.isOn(settings::ProtectLinks));
    m_protectText->setChecked(settings.isOn(settings::ProtectText));

    connect(openFile, &QPushButton::clicked, this, &FrmOptions::chooseFile);
    // Stores before accepting, so that whoever reacts to the accepted dialog already finds the new
    // values.
    connect(ok, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Building the request is inside the try block as well, so its standard exceptions also end in the
// error box instead of leaving the click handler. The field changes last, so a failure or an empty
// answer keeps the earlier path.
void FrmOptions::chooseFile() {
    try {
        const QString chosen = m_prompter.openFile(
            this, fileListDialogRequest(m_strings, m_settings, str::OpenFileList, {}));
        if (!chosen.isEmpty()) m_file->setText(chosen);
    } catch (const std::exception& failure) {
        showStandardError(m_prompter, this, m_strings, failure);
    }
}

void FrmOptions::store() {
    // Box and path end up both set or both empty. An unticked box with "a.vpl" loses the path and
    // stores "0" and ""; a ticked box without a path is unticked and stores the same.
    if (!m_loadOnStartup->isChecked()) m_file->clear();
    if (m_file->text().isEmpty()) m_loadOnStartup->setChecked(false);
    m_settings.setValue(settings::LoadOnStartup,
                        m_loadOnStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(settings::LoadOnStartupFile, m_file->text());
    m_settings.setValue(settings::AllLinks,
                        m_allLinks->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(settings::AllAddresses,
                        m_allAddresses->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(settings::ProtectLinks,
                        m_protectLinks->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(settings::ProtectText,
                        m_protectText->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Comes after the last of the six values; one set below it would miss this sync.
    m_settings.sync();
}

} // namespace veilpost
