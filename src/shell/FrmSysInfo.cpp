/*
 * Collects facts about the system, Qt and the program and shows them in a modal dialog of
 * read-only fields. systemFacts builds the list in display order, and the constructor turns each
 * entry into one form row, so a further fact needs only a further entry there. The values are read
 * once, while the dialog is constructed, and do not follow later changes.
 */
#include "shell/FrmSysInfo.h"

#include "Version.h"
#include "shell/DialogParts.h"
#include "shell/QtText.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace veilpost {
namespace {

// The view's own labels; the string table has none for it.
QString label(Language language, const char* english, const char* german) {
    // Decoding as UTF-8 keeps the umlauts of the German labels intact. A language other than
    // German gets the English text.
    return QString::fromUtf8(language == Language::German ? german : english);
}

QString screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return QStringLiteral("-");
    // The geometry is in device-independent pixels: at a device pixel ratio of 2, a panel of 3840
    // by 2160 reads 1920 × 1080.
    const QRect geometry = screen->geometry();
    return QStringLiteral("%1 \u00D7 %2").arg(geometry.width()).arg(geometry.height());
}

} // namespace

std::vector<SystemFact> systemFacts(Language language) {
    // Kept in a variable because the list may be empty, and first() needs at least one entry.
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    return {
        {"txtOperatingSystem", label(language, "Operating system:", "Betriebssystem:"),
         QSysInfo::prettyProductName()},
        {"txtKernel", label(language, "Kernel:", "Kernel:"),
         QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion()},
        {"txtArchitecture", label(language, "Architecture:", "Architektur:"),
         QSysInfo::currentCpuArchitecture()},
        {"txtQtVersion", label(language, "Qt version:", "Qt-Version:"),
         QString::fromLatin1(qVersion())},
        {"txtProgramVersion", label(language, "Program version:", "Programmversion:"),
         QString::fromLatin1(kVersionText)},
        {"txtLanguage", label(language, "Interface language:", "Sprache der Oberfläche:"),
         uiLanguages.isEmpty() ? QStringLiteral("-") : uiLanguages.first()},
        {"txtScreen", label(language, "Screen size:", "Bildschirmgröße:"), screenSize()},
    };
}

FrmSysInfo::FrmSysInfo(const StringTable& strings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    const Language language = strings.language();
    setObjectName(QStringLiteral("frmSysInfo"));
    setModal(true);
    setWindowTitle(label(language, "System information", "Systeminformationen"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(6);
    for (const SystemFact& fact : systemFacts(language)) {
        auto* value = new QLineEdit(fact.value);
        value->setObjectName(QLatin1String(fact.name));
        // Read-only rather than disabled, so that the text can still be selected and copied.
        value->setReadOnly(true);
        // The cursor would otherwise stand behind the text, and a value wider than the field would
        // show its end instead of its beginning.
        value->setCursorPosition(0);
        value->setMinimumWidth(320);
        form->addRow(fact.label, value);
    }

    layoutWithCloseButton(*this, form, strings);
}

} // namespace veilpost
