/*
 * Starts the desktop program: sets up the application object, picks the language, builds the main
 * window with the services it needs and runs the event loop. The window is shown before the file
 * from the command line is loaded.
 */
#include "codec/LargeBuffer.h"
#include "shell/DesktopFileAssociation.h"
#include "shell/FrmMain.h"
#include "shell/Language.h"
#include "shell/ProgramIcon.h"
#include "shell/QtPrompter.h"
#include "shell/QtTranslations.h"
#include "shell/SettingsStore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

int main(int argc, char* argv[]) {
    using namespace veilpost;
    giveLargeBuffersBack();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veilpost"));
    QApplication::setOrganizationName(QStringLiteral("Veilpost"));
    QApplication::setWindowIcon(programIcon());

    const Language language = systemLanguage();
    const auto qtTranslations = installQtTranslations(language);

    // Declared before the window, as are the prompter and the association: locals are destroyed in
    // reverse order, so the window goes first.
    SettingsStore settings(SettingsStore::userSettings());
    QtPrompter prompter;
    DesktopFileAssociation association(DesktopFileAssociation::userDataFolder(),
                                       &DesktopFileAssociation::runInstalledTool);
    FrmMain window({.settings = settings,
                    .prompter = prompter,
                    .fileAssociation = association,
                    .language = language,
                    .programFolder = QCoreApplication::applicationDirPath(),
                    .openDocument = [](const QString& path) {
                        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
                    }});
    window.centreOnScreen();
    window.show();
    // The whole argument text is one path, as the desktop passes a file-list document.
    window.Load(QCoreApplication::arguments().mid(1).join(u' '));
    return QApplication::exec();
}
