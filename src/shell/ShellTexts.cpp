/*
 * Looks up a message by its enum value, takes the English or the German wording and fills in one
 * argument. Both wordings come from the same switch case, so a change to one can be checked
 * against the other.
 */
#include "shell/ShellTexts.h"

namespace veilpost {
namespace {

struct Texts {
    const char* english;
    const char* german;
};

// The switch has no default, so that a compiler can warn when a new enum value has no case; the
// return after it covers values outside the enum.
Texts texts(ShellText text) {
    switch (text) {
    case ShellText::NotAFileList:
        return {"The file \"%1\" is not a Veilpost file list.",
                "Die Datei \"%1\" ist keine Veilpost-Dateiliste."};
    case ShellText::FileListUnreadable:
        return {"The file list \"%1\" could not be read.",
                "Die Dateiliste \"%1\" konnte nicht gelesen werden."};
    case ShellText::FileListNotSaved:
        return {"The file list could not be saved as \"%1\".",
                "Die Dateiliste konnte nicht als \"%1\" gespeichert werden."};
    case ShellText::BrowserMissingForManual:
        return {"No web browser could be started to show the manual.\r\n\r\n"
                "You can open it yourself:\r\n%1",
                "Es konnte kein Webbrowser gestartet werden, um das Handbuch anzuzeigen.\r\n\r\n"
                "Sie k\u00f6nnen es selbst \u00f6ffnen:\r\n%1"};
    case ShellText::BrowserMissingForHomepage:
        return {"No web browser could be started to show our homepage.\r\n\r\n"
                "You can visit it yourself:\r\n%1",
                "Es konnte kein Webbrowser gestartet werden, um unsere Homepage anzuzeigen.\r\n\r\n"
                "Sie k\u00f6nnen sie selbst aufrufen:\r\n%1"};
    case ShellText::RunInProgressOnExit:
        return {"A run is in progress. Exiting stops it; the pages written so far stay "
                "written.",
                "Ein Durchlauf ist in Arbeit. Beenden h\u00e4lt ihn an; die bis dahin "
                "geschriebenen Seiten bleiben so gespeichert."};
    }
    return {"", ""};
}

} // namespace

QString shellText(Language language, ShellText text, const QString& argument) {
    const Texts both = texts(text);
    QString result = QString::fromUtf8(language == Language::German ? both.german : both.english);
    // The default argument is a null string and leaves the text alone, as for RunInProgressOnExit,
    // which has no "%1". An empty string that is not null still replaces "%1".
    if (!argument.isNull()) result = result.arg(argument);
    return result;
}

} // namespace veilpost
