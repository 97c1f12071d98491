/*
 * Checks the texts of the main window in English and German against one table. Each test starts
 * the window in a language, and expectCaptions walks the table, letting captionOf find a control
 * by its object name and read its text in the way its class offers. Column headers and the window
 * title are not in the table and are compared separately. The last test applies the language again
 * with a file count, because the title of the file frame contains that number.
 */
#include "shell/Captions.h"

#include "WindowTest.h"
#include "shell/ReportListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace veilpost::testing_support {
namespace {

// The caption (or tool tip, with "@tip") of a named control in English and German.
struct Caption {
    const char* control;
    const char* english;
    // Holds umlauts as UTF-8, so it has to go through QString::fromUtf8 before a comparison.
    const char* german;
};

// Texts are compared character by character, including the "&" that marks the access key. "Files
// to search [0]" holds only for a window with no files, so the table fits a window started without
// a list. Several controls share a text, such as mnuRemoveAll and cmdRemoveAll, and each has its
// own row so that none is left untranslated.
const std::vector<Caption> kCaptions = {
    {"mnuFile", "&File", "&Datei"},
    {"mnuAdd", "&Add", "&Hinzufügen"},
    {"mnuAddFile", "&Add", "&Hinzufügen"},
    {"cmdAddFile", "&Add", "&Hinzufügen"},
    {"cmdRemove", "Remove", "Entfernen"},
    {"mnuRemoveFile", "Remove", "Entfernen"},
    {"mnuRemoveAll", "Remove all", "Entferne alle"},
    {"mnuRemoveAllFiles", "Remove all", "Entferne alle"},
    {"cmdRemoveAll", "Remove all", "Entferne alle"},
    {"mnuExit", "E&xit", "Beenden"},
    {"mnuCopyAllToClipboard", "Copy all to clipboard", "Kopiere alles in Zwischenablage"},
    {"mnuCopyToClipboard", "Copy to clipboard", "Kopieren in Zwischenablage"},
    {"mnuEncode", "Scramble", "Kodieren"},
    {"mnuEncodeString", "Scramble single string", "Einzelne Zeichenkette kodieren"},
    {"mnuHelp", "Help", "Hilfe"},
    {"cmdHelp", "Help", "Hilfe"},
    {"cmdAbout", "About", "Über"},
    {"mnuAbout", "About", "Über"},
    {"cmdExit", "E&xit", "Beenden"},
    {"fraFilesToSearch", "Files to search [0]", "Zu durchsuchende Dateien [0]"},
    {"fraReplacements", "Tags found in last search", "Gefundene Tags aus letzter Suche"},
    {"chkTestModeOnly", "Testmode for searching replacements (no action)",
     "Testsuche (keine Veränderung wird vorgenommen)"},
    {"cmdAddFile@tip", "Add files", "Dateien hinzufügen"},
    {"cmdRemove@tip", "Remove selected file", "Ausgewählte Datei entfernen"},
    {"cmdRemoveAll@tip", "Remove all listed files", "Alle Dateien entfernen"},
    {"fraOptions", "Scramble options", "Kodierungsoptionen"},
    {"optScrambleMethod0", "Decimal", "Dezimal"},
    {"optScrambleMethod1", "Hexdecimal", "Hexadezimal"},
    {"optScrambleMethod2", "Mixed", "Gemischt"},
    {"fraSearchFor", "Scramble this tags", "Kodiere diese Tags"},
    {"optSearchFor2", "eMail adresses (mailto:)", "eMail Adressen (mailto:)"},
    {"optSearchFor1", "Both", "Beide"},
    {"fraCurrentFile", "Current processing file", "Aktuelle Datei in Bearbeitung"},
    {"chkIncludeText", "Search and replace found tags in strings",
     "Suche und ersetze gefundene Tags auch in Textteilen"},
    {"lblCurrentProcessedTag", "Current processed tag", "Aktueller Tag"},
    {"cmdGo", "Scramble", "Kodieren"},
    {"cmdDescramble", "Descramble", "Dekodieren"},
    {"mnuStart", "Scramble", "Kodieren"},
    {"mnuStartDescramble", "Descramble", "Dekodieren"},
    {"mnuDescramble", "Descramble single string", "Einzelne Zeichenkette dekodieren"},
    {"mnuDescrambleMenu", "Descramble", "Dekodieren"},
    {"mnuOptions", "Options", "Optionen"},
    {"mnuOpenFileList", "Open file list", "Öffne Dateiliste"},
    {"mnuSaveFileList", "Save file list", "Speichere Dateiliste"},
    // The same in both languages
    {"optSearchFor0", "URLs (http://)", "URLs (http://)"},
    {"mnuAboutMenu", "&?", "&?"},
    {"mnuSysInfo", "SysInfo", "SysInfo"},
    {"mnuDetails", "Details", "Details"},
    {"mnuFileWindow", "File", "File"},
    {"mnuReplacementsWindow", "File", "File"},
};

// The lookups need a running window, so start() comes first in each test.
class Captions : public WindowTest {
protected:
    QString captionOf(const QString& control) {
        // Splits an entry at the "@": "cmdAddFile@tip" gives the name "cmdAddFile" and asks for
        // the tool tip, while plain "cmdAddFile" has no suffix and asks for the caption.
        const QString name = control.section(u'@', 0, 0);
        const bool tip = control.endsWith(QLatin1String("@tip"));
        QObject* object = window().findChild<QObject*>(name);
        // Returns a marker text instead of failing here, so that the comparison in expectCaptions
        // fails and prints both the marker and the entry.
        if (object == nullptr) return "<no " + name + ">";
        // The cast is used unchecked, so "@tip" may be added only to names of widgets, not of
        // actions.
        if (tip) return qobject_cast<QWidget*>(object)->toolTip();
        // Menus and group boxes keep their text in title(), the others in text(). These classes do
        // not derive from one another, so the order of the casts is free.
        if (auto* menu = qobject_cast<QMenu*>(object)) return menu->title();
        if (auto* action = qobject_cast<QAction*>(object)) return action->text();
        if (auto* frame = qobject_cast<QGroupBox*>(object)) return frame->title();
        // The common base class covers push buttons, check boxes and radio buttons in one step.
        if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text();
        if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
        return "<unknown kind of " + name + ">";
    }
    void expectCaptions(Language language) {
        // The expectation does not stop the loop, so one run reports every wrong caption, each
        // with its control's name.
        for (const Caption& caption : kCaptions)
            EXPECT_EQ(
                captionOf(caption.control),
                QString::fromUtf8(language == Language::German ? caption.german : caption.english))
                << caption.control;
    }
    // Collects the header texts in column order, so a swapped or extra column fails the comparison
    // as well as a wrong text.
    QStringList headers(const ReportListView& list) {
        QStringList texts;
        for (int column = 0; column < list.columnCount(); ++column)
            texts.append(list.headerItem()->text(column));
        return texts;
    }
};

TEST_F(Captions, English) {
    start({}, Language::English);
    expectCaptions(Language::English);
    EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
    EXPECT_EQ(headers(*window().ui().lvwFiles), QStringList{"File"});
    EXPECT_EQ(headers(*window().ui().lvwReplacements), QStringList({"File", "Old tag", "New tag"}));
}

TEST_F(Captions, German) {
    start({}, Language::German);
    expectCaptions(Language::German);
    // The program's name is not translated.
    EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
    EXPECT_EQ(headers(*window().ui().lvwFiles), QStringList{"Datei"});
    EXPECT_EQ(headers(*window().ui().lvwReplacements),
              QStringList({"Datei", "Alter Tag", "Neuer Tag"}));
}

TEST_F(Captions, TheFileFrameCountsTheListedFiles) {
    start({}, Language::German);
    window().ui().lvwFiles->appendRow({"/a.htm"});
    window().ui().lvwFiles->appendRow({"/b.htm"});
    window().ui().lvwFiles->appendRow({"/c.htm"});
    // The count is handed in as the last argument, here 3 to match the rows appended above.
    // Appending rows directly is followed by this call so that the title is written again.
    ApplyLanguage(window(), window().ui(), window().strings(), 3);
    EXPECT_EQ(window().ui().fraFilesToSearch->title(), "Zu durchsuchende Dateien [3]");
}

} // namespace
} // namespace veilpost::testing_support
