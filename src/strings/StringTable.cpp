#include "strings/StringTable.h"

#include <array>

namespace veilpost {

namespace {

struct Entry {
    int id;
    std::string english;
    std::string german;
};

const std::array<Entry, StringTable::kLastId - StringTable::kFirstId + 1>& entries() {
    static const std::array<Entry, StringTable::kLastId - StringTable::kFirstId + 1> table = {{
        {101, "", ""},
        {102, "", ""},
        {103, "Visit our homepage", "Besuchen Sie unsere Homepage"},
        {104,
         "String to scramble: (e.g. \"mailto:support@veilpost.example\" or "
         "\"http://www.veilpost.example)",
         "Zeichenkette: (z.B. \"mailto:support@veilpost.example\" oder "
         "\"http://www.veilpost.example)"},
        {105, "Scramble single string", "Einzelne Zeichenkette codieren"},
        {106, "Scrambled string:", "Kodierter String:"},
        {107, "Scramble options", "Kodierungsoptionen"},
        {108, "Decimal", "Dezimal"},
        {109, "Hexdecimal", "Hexadezimal"},
        {110, "Mixed", "Gemischt"},
        {111, "Close", "Schließen"},
        {112, "Copy to clipboard", "In die Zwischenablage kopieren"},
        {113, "File", "Datei"},
        {114, "Old tag", "Alter Tag"},
        {115, "New tag", "Neuer Tag"},
        {116, "&File", "&Datei"},
        {117, "&Add", "&Hinzufügen"},
        {118, "Remove", "Entfernen"},
        {119, "Remove all", "Entferne alle"},
        {120, "E&xit", "Beenden"},
        {121, "Copy to clipboard", "Kopieren in Zwischenablage"},
        {122, "Copy all to clipboard", "Kopiere alles in Zwischenablage"},
        {123, "Scramble", "Kodieren"},
        {124, "Scramble single string", "Einzelne Zeichenkette kodieren"},
        {125, "Help", "Hilfe"},
        {126, "About", "Über"},
        {127, "Files to search", "Zu durchsuchende Dateien"},
        {128, "Tags found in last search", "Gefundene Tags aus letzter Suche"},
        {129, "Testmode for searching replacements (no action)",
         "Testsuche (keine Veränderung wird vorgenommen)"},
        {130, "Add files", "Dateien hinzufügen"},
        {131, "Remove selected file", "Ausgewählte Datei entfernen"},
        {132, "Remove all listed files", "Alle Dateien entfernen"},
        {133, "Scramble this tags", "Kodiere diese Tags"},
        {134, "eMail adresses (mailto:)", "eMail Adressen (mailto:)"},
        {135, "Both", "Beide"},
        {136, "Current processing file", "Aktuelle Datei in Bearbeitung"},
        {137, "All websites", "Alle Webseiten"},
        {138, "All files", "Alle Dateien"},
        {139, "Error", "Fehler"},
        {140, "An error occured:", "Ein Fehler ist aufgetreten:"},
        {141, "Do you really want to process selected files?",
         "Wollen Sie die Dateien jetzt wirklich bearbeiten?"},
        {142, "Start scrambling", "Kodierung starten"},
        {143, "File not found:", "Datein nicht gefunden:"},
        {144, "Already scrambled, no action!", "Schon kodiert, keine Veränderung vorgenommen!"},
        {145, "All files processed succesfully!", "Alle Dateien erfolgreich bearbeitet!"},
        {146, "Complete", "Fertig"},
        {147, "Nothing to remove in list!", "Liste ist leer!"},
        {148, "No files added", "Keine Dateien hinzugefügt"},
        {149, "Do you really want to exit?", "Programm wirklich verlassen?"},
        {150, "Exit program?", "Programm beenden?"},
        {151, "Microsoft IE 5.x or higher has to be installed!",
         "Microsoft IE 5.x oder höher muss installiert sein!"},
        {152, "May file is corrupt, can't read!",
         "Möglicherweise ist die Datei korrupt, sie kann nicht gelesen werden!"},
        {153, "Search and replace found tags in strings",
         "Suche und ersetze gefundene Tags auch in Textteilen"},
        {154, "Current processed tag", "Aktueller Tag"},
        {155, "Statistics:", "Statistik:"},
        {156, "Replaced tags:", "Ersetzte Tags:"},
        {157, "Replaced texts:", "Ersetzte Texte:"},
        {158, "Already scrambled tags:", "Schon kodierte Tags:"},
        {159, "Failed files:", "Dateien nicht gefunden:"},
        {160, "Searched files:", "Durchsuchte Dateien:"},
        {161, "Other tags:", "Andere Tags:"},
        {162, "Replacing eMail text", "Ersetze eMail Texte"},
        {163, "Operation cancelled", "Durchführung abgebrochen"},
        {164, "Operation cancelled by user!", "Durchführung durch Benutzer abgebrochen!"},
        {165, "Descramble single string", "Einzelne Zeichenkette dekodieren"},
        {166, "String to descramble: (e.g. \"&&#x6D;&&#x61;&&#105;&&#x6C;&&#x74;...\")",
         "Zu dekodierende Zeichenkette (z.B. \"&&#x6D;&&#x61;&&#105;&&#x6C;&&#x74;...\")"},
        {167, "Descrambled string:", "Dekodierte Zeichenkette:"},
        {168, "Descramble", "Dekodieren"},
        {169, "Start descrambling", "Starte Dekodierung"},
        {170, "Searching scrambled text, please wait ...",
         "Suche kodierte Textteile, bitte warten ..."},
        {171, "Already descrambled, no action!", "Schon dekodiert, keine Veränderung vorgenommen!"},
        {172, "Searching ...", "Suche ..."},
        {173, "Checked textfragments:", "Geprüfte Textfragmente:"},
        {174, "Quillfen Veilpost", "Quillfen Veilpost"},
        {175, "Work in progress, press 'ESC' to cancel ...",
         "Vorgang läuft, 'ESC' zum Abbrechen betätigen ..."},
        {176, "Replaced text fragment", "Ersetztes Textfragment"},
        {177, "Options", "Optionen"},
        {178, "Open file list", "Öffne Dateiliste"},
        {179, "Save file list", "Speichere Dateiliste"},
        {180, "Qf Veilpost file list", "Qf Veilpost Dateiliste"},
        {181, "Save file list", "Dateiliste speichern"},
        {182, "File list ist empty and can not be saved!",
         "Liste ist leer und kann nicht gespeichert werden."},
        {183, "Open file list", "Dateiliste öffnen"},
        {184, "Cancel", "Abbrechen"},
        {185, "Startup options", "Startoptionen"},
        {186,
         "Load this file on application start:", "Diese Datei beim Start der Anwendung öffnen:"},
        {187, "Startup file not found, please check options!",
         "Dateiliste nicht gefunden, bitte überprüfen Sie die Einstellungen unter 'Optionen'."},
        {188, "File list not found", "Dateiliste nicht gefunden"},
        // Texts added to the original 88.
        {189, "Some files could not be processed!",
         "Einige Dateien konnten nicht bearbeitet werden!"},
        // What the audit says about an address that a harvester can still read.
        {190, "Still readable", "Weiterhin lesbar"},
        {191, "Every link a browser follows (<a>, <area>, <link>, <form>)",
         "Jeder Link, dem ein Browser folgt (<a>, <area>, <link>, <form>)"},
        {192, "use --all-links", "--all-links verwenden"},
        {193, "tick \"Every link a browser follows\" in the options",
         "in den Optionen \"Jeder Link, dem ein Browser folgt\" ankreuzen"},
        {194, "mailto: link not scrambled yet: a scramble hides it",
         "mailto:-Link noch nicht kodiert: Kodieren verbirgt ihn"},
        {195, "plain text not scrambled yet: a scramble with text search hides it",
         "Klartext noch nicht kodiert: Kodieren mit Textsuche verbirgt ihn"},
        {196, "inside a script: left as it is, browsers read scripts literally",
         "in einem Skript: bleibt, wie es ist, Browser lesen Skripte wörtlich"},
        {197, "inside JSON-LD data: left as it is, browsers and search engines read it literally",
         "in JSON-LD-Daten: bleibt, wie es ist, Browser und Suchmaschinen lesen sie wörtlich"},
        {198, "inside a style sheet: left as it is, browsers read style sheets literally",
         "in einem Stylesheet: bleibt, wie es ist, Browser lesen Stylesheets wörtlich"},
        {199, "inside an HTML comment: no browser shows it, delete the comment",
         "in einem HTML-Kommentar: kein Browser zeigt ihn an, Kommentar löschen"},
        {200, "link written as `<a` + line break: %1",
         "Link als `<a` + Zeilenumbruch geschrieben: %1"},
        {201, "link with blanks around \"=\": %1", "Link mit Leerraum um \"=\": %1"},
        {202, "single-quoted link: %1", "Link in einfachen Anführungszeichen: %1"},
        {203, "<link> element: %1", "<link>-Element: %1"},
        {204, "<area> link: %1", "<area>-Link: %1"},
        {205, "form action: %1", "Formularziel (action): %1"},
        {206, "link the classic anchor scan misses: %1",
         "Link, den die klassische Suche nach Ankern übersieht: %1"},
        {207, "\"mailto:\" outside a treated link: a scramble replaces only the address after it",
         "\"mailto:\" außerhalb eines behandelten Links: Kodieren ersetzt nur die Adresse "
         "dahinter"},
        {208, "after '%1': not one of the characters after which plain addresses are replaced",
         "nach '%1': keines der Zeichen, nach denen Adressen im Text ersetzt werden"},
        {209, "at the very start of the page: no character before it, so it is not replaced",
         "ganz am Anfang der Seite: kein Zeichen davor, daher wird sie nicht ersetzt"},
        {210, "in a form field's value: plain-text addresses there are left alone",
         "im Wert eines Formularfelds: Adressen im Text bleiben dort unverändert"},
        {211, "Every address in the text, whatever stands before it",
         "Jede Adresse im Text, egal was davor steht"},
    }};
    return table;
}

} // namespace

Language languageForLocale(std::string_view name) {
    const bool german =
        name.size() >= 2 && (name[0] | 0x20) == 'd' && (name[1] | 0x20) == 'e' &&
        (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.' || name[2] == '@');
    return german ? Language::German : Language::English;
}

const std::string& StringTable::text(int id) const {
    static const std::string empty;
    if (id < kFirstId || id > kLastId) return empty;
    const Entry& entry = entries()[static_cast<std::size_t>(id - kFirstId)];
    return m_language == Language::German ? entry.german : entry.english;
}

} // namespace veilpost
