/*
 * Holds the program's texts in English and German and finds them by number. A lookup goes from
 * text() to the table in entries(), picks the row by its position and then the column by the
 * object's language. format() starts from the same lookup and puts arguments in place of the
 * markers %1 to %9. languageForLocale() chooses a language from a locale name, and
 * englishStrings() shares one English object among its callers. The rows are built once, never
 * change afterwards and serve both languages.
 */
#include "strings/StringTable.h"

#include <array>

namespace veilpost {

namespace {

// Keeps both wordings of a text side by side, so that they are changed together. A row with its
// last string left out can still compile; its German text is then empty.
struct Entry {
    // Helps the reader of the table, not the lookup: text() works out the position from the id it
    // is given and never compares it with this field. If rows 113 and 114 changed places,
    // text(113) would return "Old tag", although each row still carried its right number.
    int id;
    // Markers are numbered so that each language can put them in its own order or use them a
    // different number of times. In 219 the English text has %1 twice and the German one once, and
    // both take the same arguments.
    std::string english;
    // There is no fallback to English: whatever stands here is what a German user sees.
    std::string german;
};

// Gives the table by reference, so that a lookup copies no strings. The length counts both end
// ids, hence the + 1: ids 101 to 311 make 311 - 101 + 1 = 211 rows. A text added at the end needs
// a larger kLastId. One row too many does not compile, but one too few does, and leaves a last row
// with id 0 and two empty strings.
const std::array<Entry, StringTable::kLastId - StringTable::kFirstId + 1>& entries() {
    // Local to the function, so it is built at the first call: a static object in another source
    // file can ask for a text while it is being constructed, and threads that arrive together
    // still build it once. The rows must follow the order of their ids without a gap. Dropping
    // one, even one no longer shown such as 254, would shift the later ones: 255 would then return
    // the text of 256.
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
        {159, "Failed files:", "Fehlgeschlagene Dateien:"},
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
        // Why a page or file list could not be read or replaced. %1 is the file's noun (212 or
        // 213), %2 what the system said or a number.
        {212, "the page", "die Seite"},
        {213, "the file list", "die Dateiliste"},
        {214, "the folder is not writable: %1 was left unchanged",
         "der Ordner ist nicht beschreibbar: %1 blieb unverändert"},
        {215, "%2: %1 was left unchanged", "%2: %1 blieb unverändert"},
        {216, "%1 is read-only", "%1 ist schreibgeschützt"},
        {217, "%1 is not a regular file", "%1 ist keine reguläre Datei"},
        {218, "%1 was changed by someone else after it was read: %1 was left unchanged",
         "%1 wurde nach dem Lesen von jemand anderem geändert: %1 blieb unverändert"},
        {219, "%1's owner and group cannot be kept: %1 was left unchanged",
         "Besitzer und Gruppe lassen sich nicht übernehmen: %1 blieb unverändert"},
        {220, "%1's extended attributes cannot be kept (%2): %1 was left unchanged",
         "die erweiterten Attribute lassen sich nicht übernehmen (%2): %1 blieb unverändert"},
        {221, "%1 is larger than %2 MiB", "%1 ist größer als %2 MiB"},
        // Why a page's bytes cannot be read, or written back, in its encoding; %1 and %2 are
        // encoding names.
        {222, "cannot be read as %1 without loss", "lässt sich nicht ohne Verlust als %1 lesen"},
        {223, "cannot be read without loss: browsers do not read the encoding it declares",
         "lässt sich nicht ohne Verlust lesen: Browser lesen die angegebene Kodierung nicht"},
        {224, "cannot be read as %1 without loss (its bytes do not write back the same)",
         "lässt sich nicht ohne Verlust als %1 lesen (ihre Bytes ergeben zurückgeschrieben "
         "andere)"},
        {225, "the changed page would be read as %1 instead of %2: the page was left unchanged",
         "die geänderte Seite würde als %1 statt als %2 gelesen: die Seite blieb unverändert"},
        {226, "the changed page cannot be written as %1: the page was left unchanged",
         "die geänderte Seite lässt sich nicht als %1 schreiben: die Seite blieb unverändert"},
        {227, "not enough memory for this page", "nicht genug Speicher für diese Seite"},
        {228, "hard link broken: the page's other names keep the old content",
         "harte Verknüpfung aufgehoben: die anderen Namen der Seite behalten den alten Inhalt"},
        // The system's reasons (as the C library words them in English).
        {229, "No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
        {230, "Permission denied", "Keine Berechtigung"},
        {231, "Operation not permitted", "Vorgang nicht zulässig"},
        {232, "Read-only file system", "Dateisystem nur lesbar"},
        {233, "No space left on device", "Kein Platz mehr auf dem Gerät"},
        {234, "Disk quota exceeded", "Speicherplatzkontingent überschritten"},
        {235, "Input/output error", "Ein-/Ausgabefehler"},
        {236, "Is a directory", "Ist ein Verzeichnis"},
        {237, "Not a directory", "Ist kein Verzeichnis"},
        {238, "Too many levels of symbolic links", "Zu viele Ebenen symbolischer Verknüpfungen"},
        {239, "File name too long", "Dateiname zu lang"},
        {240, "Too many open files", "Zu viele offene Dateien"},
        {241, "Too many open files in system", "Zu viele offene Dateien im System"},
        {242, "Cannot allocate memory", "Nicht genügend Hauptspeicher verfügbar"},
        {243, "Device or resource busy", "Gerät oder Ressource belegt"},
        {244, "Text file busy", "Programmdatei wird gerade benutzt"},
        {245, "Invalid cross-device link", "Ungültige Verknüpfung über Gerätegrenzen hinweg"},
        {246, "File too large", "Datei zu groß"},
        {247, "Stale file handle", "Veralteter Dateizugriff"},
        {248, "Invalid argument", "Ungültiges Argument"},
        {249, "File exists", "Die Datei existiert bereits"},
        {250, "Resource temporarily unavailable", "Ressource vorübergehend nicht verfügbar"},
        {251, "holds a byte that is not UTF-8: left as it is, so that the page keeps every byte",
         "enthält ein Byte, das kein UTF-8 ist: bleibt, wie es ist, damit die Seite jedes Byte "
         "behält"},
        // Why a page or file list could not be replaced, continued (%1 as for 214 to 221).
        {252, "%1 is locked by another program: %1 was left unchanged",
         "%1 ist von einem anderen Programm gesperrt: %1 blieb unverändert"},
        {253,
         "the changed page would be larger than %1 MiB, too large to be read again: the page was "
         "left unchanged",
         "die geänderte Seite wäre größer als %1 MiB und ließe sich nicht wieder lesen: die Seite "
         "blieb unverändert"},
        // No longer shown: every build reads every encoding.
        {254, "pages in %1 are not read by the WebAssembly engine yet",
         "Seiten in %1 liest die WebAssembly-Engine noch nicht"},
        // The web app: what a browser tab needs beyond the desktop program's texts.
        {255, "Your pages stay on this computer: nothing is uploaded, nothing is sent.",
         "Ihre Seiten bleiben auf diesem Computer: nichts wird hochgeladen, nichts gesendet."},
        {256, "Add folder", "Ordner hinzufügen"},
        {257, "Drop pages or folders here", "Seiten oder Ordner hier ablegen"},
        {258, "Open a folder to rewrite in place", "Ordner zum Überschreiben öffnen"},
        {259, "Download the changed pages (zip)", "Geänderte Seiten herunterladen (ZIP)"},
        {260, "Language", "Sprache"},
        {261, "Details", "Details"},
        {262, "URLs (http://)", "URLs (http://)"},
        {263, "Treat https:// targets like http:// ones",
         "https://-Ziele wie http://-Ziele behandeln"},
        {264, "Pages", "Seiten"},
        {265, "Single strings", "Einzelne Zeichenketten"},
        {266, "Results", "Ergebnisse"},
        {267, "Changed pages are written into the folder \"%1\".",
         "Geänderte Seiten werden in den Ordner \"%1\" geschrieben."},
        {268, "Pages written: %1", "Geschriebene Seiten: %1"},
        {269, "Changed pages: %1", "Geänderte Seiten: %1"},
        {270,
         "This browser cannot write into folders: download the changed pages as a zip instead.",
         "Dieser Browser kann nicht in Ordner schreiben: laden Sie die geänderten Seiten "
         "stattdessen als ZIP herunter."},
        {271, "could not be written (%1): the page was left unchanged",
         "konnte nicht geschrieben werden (%1): die Seite blieb unverändert"},
        {272, "Loading the engine ...", "Die Engine wird geladen ..."},
        {273, "Test mode: nothing was written.", "Testmodus: nichts wurde geschrieben."},
        {274, "Copied", "Kopiert"},
        {275, "English", "English"},
        {276, "Deutsch", "Deutsch"},
        {277, "No page changed: there is nothing to download.",
         "Keine Seite wurde geändert: es gibt nichts herunterzuladen."},
        {278,
         "The folder was not opened for writing: its pages are read, and the changed pages "
         "can be downloaded as a zip.",
         "Der Ordner wurde nicht zum Schreiben geöffnet: seine Seiten werden gelesen, die "
         "geänderten lassen sich als ZIP herunterladen."},
        {279, "The engine could not be loaded: %1", "Die Engine ließ sich nicht laden: %1"},
        {280,
         "This browser does not run this page when it is opened as a file. Start a local web "
         "server in its folder, for example \"python3 -m http.server --bind 127.0.0.1 8000\", and "
         "open http://127.0.0.1:8000/ instead.",
         "Dieser Browser führt diese Seite nicht aus, wenn sie als Datei geöffnet wird. Starten "
         "Sie in ihrem Ordner einen lokalen Webserver, zum Beispiel \"python3 -m http.server "
         "--bind 127.0.0.1 8000\", und öffnen Sie stattdessen http://127.0.0.1:8000/."},
        {281, "Failed file:", "Fehlgeschlagene Datei:"},
        {282,
         "Already in the list under the same path, not added again: %1. \"Add files\" knows a "
         "page by its file name alone: to keep pages of the same name apart, add their folders.",
         "Schon unter demselben Pfad in der Liste, nicht noch einmal hinzugefügt: %1. "
         "\"Dateien hinzufügen\" kennt eine Seite nur an ihrem Dateinamen: um Seiten gleichen "
         "Namens zu unterscheiden, fügen Sie ihre Ordner hinzu."},
        {283,
         "\"%1\" in the address is not a seed (a whole number from 0 to 18446744073709551615): "
         "the mixed method chooses at random.",
         "\"%1\" in der Adresse ist kein Startwert (eine ganze Zahl von 0 bis "
         "18446744073709551615): die gemischte Kodierung wählt zufällig."},
        {284, "the engine stopped on this page: the page was left unchanged",
         "die Engine brach bei dieser Seite ab: die Seite blieb unverändert"},
        {285,
         "this browser runs no WebAssembly for this page (a web server that sends a "
         "Content-Security-Policy must allow 'wasm-unsafe-eval')",
         "dieser Browser führt für diese Seite kein WebAssembly aus (ein Webserver, der eine "
         "Content-Security-Policy sendet, muss 'wasm-unsafe-eval' erlauben)"},
        {286, "its files could not be loaded", "ihre Dateien ließen sich nicht laden"},
        {287, "Packing the zip ...", "Das ZIP wird gepackt ..."},
        {288, "The zip could not be made: %1", "Das ZIP ließ sich nicht erstellen: %1"},
        {289, "inside <xmp> or <plaintext>: left as it is, browsers show it literally",
         "in <xmp> oder <plaintext>: bleibt, wie es ist, Browser zeigen es wörtlich"},
        // The protection levels against harvesters that parse the page, and what each costs.
        {290, "Protect mailto: links from parsing harvesters (percent-encode the address)",
         "mailto:-Links vor parsenden Adresssammlern schützen (Adresse prozentkodieren)"},
        {291, "Protect addresses in the text from parsing harvesters (hidden break)",
         "Adressen im Text vor parsenden Adresssammlern schützen (verborgene Trennung)"},
        {292,
         "The address of a mailto: link is written in percent escapes before it becomes "
         "references. The mail program decodes them; a harvester that reads the page through an "
         "HTML parser finds no address, unless it percent-decodes links too.",
         "Die Adresse eines mailto:-Links wird in Prozentkodierung geschrieben, bevor sie "
         "kodiert wird. Das Mailprogramm dekodiert sie; ein Adresssammler, der die Seite mit "
         "einem HTML-Parser liest, findet keine Adresse, außer er dekodiert auch Prozentzeichen "
         "in Links."},
        {293,
         "A hidden element stands before the \"@\" of an address in the text: browsers neither "
         "show nor copy it, and a harvester that parses the page reads no address. Text "
         "browsers such as lynx and some feed readers show \" (remove this) \" in the address.",
         "Vor dem \"@\" einer Adresse im Text steht ein verborgenes Element: Browser zeigen und "
         "kopieren es nicht, und ein Adresssammler, der die Seite parst, liest keine Adresse. "
         "Textbrowser wie lynx und manche Feedreader zeigen \" (remove this) \" in der Adresse."},
        // Kept free for other work.
        // The audit's readers that decode references: an address where the break cannot stand.
        {294,
         "in text where no element can stand (a title, a text area, a list's choice, SVG, "
         "MathML): readable once references are decoded, only leaving it out hides it",
         "in Text, in dem kein Element stehen kann (Titel, Textfeld, Auswahl einer Liste, SVG, "
         "MathML): lesbar, sobald Referenzen dekodiert werden, nur Weglassen verbirgt sie"},
        {295, "", ""},
        {296, "", ""},
        {297, "", ""},
        {298, "", ""},
        {299, "", ""},
        // What the audit's readers that decode references say about an address; %1 (or %2)
        // is the advice (306 to 311).
        {300, "mailto: link readable once references are decoded: %1",
         "mailto:-Link, lesbar, sobald Referenzen dekodiert werden: %1"},
        {301, "address in the text readable once references are decoded: %1",
         "Adresse im Text, lesbar, sobald Referenzen dekodiert werden: %1"},
        {302, "address after '%1' readable once references are decoded: %2",
         "Adresse nach '%1', lesbar, sobald Referenzen dekodiert werden: %2"},
        {303, "address at the very start of the page readable once references are decoded: %1",
         "Adresse ganz am Anfang der Seite, lesbar, sobald Referenzen dekodiert werden: %1"},
        {304,
         "address split over elements or comments, which an HTML parser joins: write it in one "
         "piece and %1",
         "Adresse über Elemente oder Kommentare verteilt, die ein HTML-Parser zusammenfügt: in "
         "einem Stück schreiben und %1"},
        {305,
         "in an attribute value (title, alt, content, ...): readable once references are "
         "decoded, only leaving it out hides it",
         "in einem Attributwert (title, alt, content, ...): lesbar, sobald Referenzen dekodiert "
         "werden, nur Weglassen verbirgt sie"},
        {306, "use --protect links", "--protect links verwenden"},
        {307, "use --protect links with --all-links", "--protect links mit --all-links verwenden"},
        {308, "use --protect text", "--protect text verwenden"},
        {309, "use --protect text with --all-addresses",
         "--protect text mit --all-addresses verwenden"},
        {310, "tick \"%1\" in the options", "in den Optionen \"%1\" ankreuzen"},
        {311, "tick \"%1\" and \"%2\" in the options",
         "in den Optionen \"%1\" und \"%2\" ankreuzen"},
    }};
    // The table lives until the statics are destroyed at program exit, which lets text() return
    // references into its rows.
    return table;
}

} // namespace

// Judges only the language part of a locale name, not the territory, encoding or modifier behind
// it. "de", "DE", "de-AT" and "de_DE.UTF-8" give German; "en_US", "C" and an empty name give
// English, as does a language the table has no column for.
Language languageForLocale(std::string_view name) {
    // The order of the tests matters, because string_view does not check its index: the first size
    // test guards name[0] and name[1], and name[2] is read only when the length is more than two.
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'D' (0x44) into 'd' (0x64),
    // whatever locale the C library is set to. The separator in third place keeps out longer codes
    // that merely begin with the same letters, such as "den".
    const bool german =
        name.size() >= 2 && (name[0] | 0x20) == 'd' && (name[1] | 0x20) == 'e' &&
        (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.' || name[2] == '@');
    return german ? Language::German : Language::English;
}

// For callers that need the English wording whatever language the user has. They share one object
// and do not own it.
const StringTable& englishStrings() {
    // Made at the first call and kept until program exit. text() takes nothing from the object but
    // its language, so a further StringTable does not mean a further set of rows.
    static const StringTable english(Language::English);
    return english;
}

// Fills in the markers in one pass from left to right: %1 takes the first argument, %2 the second,
// up to %9. Text 221 with "the page" and "64" becomes "the page is larger than 64 MiB". The
// arguments are views that are read only during the call, so they may point to temporaries of the
// calling expression. Arguments without a marker in the text are ignored.
std::string StringTable::format(int id, std::initializer_list<std::string_view> arguments) const {
    // An id outside the table gives an empty pattern, and with it an empty result. No copy is
    // needed, as the reference points to static data.
    const std::string& pattern = text(id);
    // Inserted arguments go only here and are not searched for markers again: a file name such as
    // "50%1.html" comes out unchanged. Replacing one marker after another in the same string would
    // not ensure that.
    std::string out;
    // Enough for a text without markers; longer arguments make the string grow as needed.
    out.reserve(pattern.size());
    // Walks over bytes, not characters. That suits UTF-8: '%' and the digits are ASCII, and no
    // byte of a longer character such as "ü" has an ASCII value, so a marker is never found inside
    // one.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The argument that the marker at i asks for, counted from 0: "%2" gives '2' - '1' = 1.
        // arguments.size() means that no marker starts here, since no argument has that index. The
        // length is tested before the next byte is read, so a '%' at the very end is ordinary
        // text. Only one digit counts: "%10" is %1 followed by "0", and "%0" is not a marker.
        const std::size_t index = (pattern[i] == '%' && i + 1 < pattern.size() &&
                                   pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
                                      ? static_cast<std::size_t>(pattern[i + 1] - '1')
                                      : arguments.size();
        // One comparison sorts out both a byte that starts no marker and a marker without an
        // argument. With a single argument, "%1 is larger than %2 MiB" keeps its "%2" in the
        // output, and nothing is read past the end of the list.
        if (index < arguments.size()) {
            // An initializer_list has no index operator, so the argument is reached from its first
            // element. The same one can be used again: 218 has %1 twice.
            out.append(arguments.begin()[index]);
            // Skips the digit, while the loop's own step skips the '%'. Without it the output
            // would read "the page1 is larger than".
            ++i;
        } else {
            // Copies a single byte. After the '%' of an unfilled marker, the digit follows in the
            // next round as ordinary text. A percent sign has no escape: "%%1" gives '%' and then
            // the first argument.
            out += pattern[i];
        }
    }
    return out;
}

// Returns a reference to static data and not to a part of this object, so it stays valid after the
// object is gone. An unknown id is not reported as an error; a caller that must notice it has to
// check the range itself.
const std::string& StringTable::text(int id) const {
    // The function returns a reference, so the empty text needs a lasting place; a temporary would
    // be gone before the caller could read it.
    static const std::string empty;
    // Must come before the cast below: an id under kFirstId gives a negative difference, which
    // turns into a huge std::size_t, and the array's index operator does not check it. Both end
    // ids are valid.
    if (id < kFirstId || id > kLastId) return empty;
    // The row is found by arithmetic, without a search. As the rows start at 101, id 111 is at
    // index 10, the row with "Close" and "Schließen".
    const Entry& entry = entries()[static_cast<std::size_t>(id - kFirstId)];
    // Only German is asked for by name. A language added to the enum would read the English column
    // until it gets a column and a case of its own.
    return m_language == Language::German ? entry.german : entry.english;
}

} // namespace veilpost
