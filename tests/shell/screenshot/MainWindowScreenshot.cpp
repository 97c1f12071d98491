// Renders the main window as a user sees it after a test-mode scramble of the sample site and
// writes it as a PNG: the screenshot of the software-centre metadata. Runs without a display.
//
//   veilpost-screenshot OUTPUT.png
#include "shell/FileAssociation.h"
#include "shell/FrmMain.h"
#include "shell/MainWindowUi.h"
#include "shell/Prompter.h"
#include "shell/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace veilpost;

// Confirms the run and keeps its closing message off the picture.
class ConfirmingPrompter : public Prompter {
public:
    bool ask(QWidget*, const QString&, const QString&) override { return true; }
    void warn(QWidget*, const QString&, const QString&) override {}
    void inform(QWidget*, const QString&, const QString&) override {}
    void stop(QWidget*, const QString&, const QString&) override {}
    QString openFiles(QWidget*, const FileDialogRequest&) override { return {}; }
    QString openFile(QWidget*, const FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const FileDialogRequest&) override { return {}; }
};

class NoAssociation : public FileAssociation {
public:
    bool registerFileListType(const QString&) override { return true; }
};

// The sample site's pages below `folder`, sorted so that the list reads the same on every run.
QStringList pagesBelow(const std::filesystem::path& folder) {
    QStringList pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (extension == ".html" || extension == ".htm")
            pages.append(QString::fromStdString(entry.path().string()));
    }
    pages.sort();
    return pages;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: veilpost-screenshot OUTPUT.png\n", stderr);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/www-XXXXXX"));
    if (!temp.isValid()) {
        std::fputs("veilpost-screenshot: cannot create a temporary folder\n", stderr);
        return 1;
    }
    const std::filesystem::path site = temp.path().toStdString();
    std::filesystem::copy(VEILPOST_EXAMPLES, site, std::filesystem::copy_options::recursive);

    SettingsStore settings(std::make_unique<QSettings>(
        temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
    ConfirmingPrompter prompter;
    NoAssociation association;
    FrmMain window({.settings = settings,
                    .prompter = prompter,
                    .fileAssociation = association,
                    .language = Language::English,
                    .programFolder = QCoreApplication::applicationDirPath(),
                    .openDocument = [](const QString&) {},
                    .openUrl = [](const QUrl&) { return true; }});
    window.resize(1280, 720); // 16:9, as software centres show screenshots
    window.show();
    window.Load({});
    window.fileList().DropFiles(pagesBelow(site));
    window.ui().optScrambleMethod[2]->setChecked(true); // Mixed
    window.ui().optSearchFor[1]->setChecked(true);      // both kinds of link
    window.ui().chkIncludeText->setChecked(true);
    window.ui().chkTestModeOnly->setChecked(true);
    window.RunScramble();
    QCoreApplication::processEvents();

    const QImage image = window.grab().toImage();
    if (image.isNull() || !image.save(output, "PNG", 0)) {
        std::fprintf(stderr, "veilpost-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
