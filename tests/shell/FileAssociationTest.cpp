/*
 * Checks how the program registers itself as the handler of its file lists on a Linux desktop. The
 * association gets a temporary folder as the user's data folder and a function in place of the
 * real system tools, so the tests can read the files it writes and the commands it would run
 * without touching the desktop. The fixture keeps the recorded commands and the name of a tool
 * that should fail. Quoting of the program path and the running of real tools are tested apart,
 * through static functions.
 */
#include "QtPrinters.h"
#include "shell/DesktopFileAssociation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::TempDir;

class FileAssociationTest : public ::testing::Test {
protected:
    // Builds a new object for each call; what must last between calls is kept in the fixture. The
    // function captures `this`, so the object must not outlive the fixture.
    DesktopFileAssociation association() {
        return DesktopFileAssociation(QString::fromStdString(temp.path().string()),
                                      [this](const QString& program, const QStringList& arguments) {
                                          // Recorded as one line with single spaces, tool name
                                          // first, which is the form the expected lists below use.
                                          runs.append(program + u' ' + arguments.join(u' '));
                                          // True means success. An empty failingTool equals no
                                          // tool name, so by default each command succeeds.
                                          return program != failingTool;
                                      });
    }
    QString data(const char* relative) const {
        return QString::fromStdString((temp / relative).string());
    }

    TempDir temp;
    QStringList runs;
    QString failingTool;
};

TEST_F(FileAssociationTest, InstallsADesktopEntryAndACaseSensitiveMimeType) {
    ASSERT_TRUE(association().registerFileListType("/opt/veilpost/bin/veilpost"));

    const std::string entry = readFile(temp / "applications/veilpost.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/veilpost/bin/veilpost\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-veilpost-file-list;\n"), std::string::npos);

    const std::string mime = readFile(temp / "mime/packages/veilpost.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-veilpost-file-list\">"),
              std::string::npos);
    // Globs in the MIME database ignore case unless this attribute is set, so without it "*.VPL"
    // would match too.
    EXPECT_NE(mime.find("<glob pattern=\"*.vpl\" case-sensitive=\"true\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Qf Veilpost file list</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<comment xml:lang=\"de\">Qf Veilpost Dateiliste</comment>"),
              std::string::npos);

    // The order counts: both databases are refreshed after their files are written, and only then
    // is the entry made the default.
    EXPECT_EQ(runs,
              QStringList({"update-mime-database " + data("mime"),
                           "update-desktop-database " + data("applications"),
                           "xdg-mime default veilpost.desktop application/x-veilpost-file-list"}));
}

TEST_F(FileAssociationTest, AnInstalledProgramOnlyBecomesTheDefault) {
    // An installation with its own entry: no copy in the user's folder, which would hide the
    // installed entry and stay behind after the package is removed.
    TempDir prefix;
    // Mirrors an installed layout: the program in bin and its desktop entry in share/applications
    // under the same prefix.
    const std::filesystem::path entry = prefix / "share/applications/veilpost.desktop";
    std::filesystem::create_directories(entry.parent_path());
    testing_support::writeFile(entry, "[Desktop Entry]\n");
    const QString program = QString::fromStdString((prefix / "bin/veilpost").string());
    ASSERT_TRUE(association().registerFileListType(program));
    EXPECT_FALSE(std::filesystem::exists(temp / "applications"));
    EXPECT_FALSE(std::filesystem::exists(temp / "mime"));
    EXPECT_EQ(runs,
              QStringList({"xdg-mime default veilpost.desktop application/x-veilpost-file-list"}));
}

TEST_F(FileAssociationTest, AFailingToolFailsTheRegistration) {
    for (const char* tool : {"update-mime-database", "xdg-mime"}) {
        failingTool = tool;
        EXPECT_FALSE(association().registerFileListType("/opt/veilpost/bin/veilpost")) << tool;
    }
}

TEST_F(FileAssociationTest, AnUnwritableDataFolderFailsTheRegistration) {
    // A plain file blocks the creation of a folder of that name even for root, whom permission
    // bits would not stop.
    testing_support::writeFile(temp / "applications", "a file where the folder belongs");
    EXPECT_FALSE(association().registerFileListType("/opt/veilpost/bin/veilpost"));
    // After a failed write no tool may run, or the desktop could be pointed at an entry that does
    // not exist.
    EXPECT_TRUE(runs.isEmpty());
}

TEST(DesktopExecLine, QuotesTheProgramPathAsDesktopEntriesRequire) {
    // Two layers of escaping add up. Inside the quotes a "$" becomes "\$", and the string value
    // then doubles the backslash, giving "\\$"; a single backslash becomes two and then four. A
    // "%" is doubled because "%f" stands for the file to open.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/opt/veilpost/veilpost", R"("/opt/veilpost/veilpost" %f)"},
        {"/home/anna/My Programs/veilpost", R"("/home/anna/My Programs/veilpost" %f)"},
        {"/opt/50%/veilpost", R"("/opt/50%%/veilpost" %f)"},
        {"/opt/$HOME/`x`/veilpost", R"("/opt/\\$HOME/\\`x\\`/veilpost" %f)"},
        {R"(/opt/a"b\c/veilpost)", R"("/opt/a\\"b\\\\c/veilpost" %f)"},
    };
    for (const auto& [path, line] : cases)
        EXPECT_EQ(DesktopFileAssociation::execLine(path), line) << path.toStdString();
}

TEST(DesktopFileAssociationTools, AToolThatIsNotInstalledIsSkipped) {
    // A tool that is not there counts as success, so a desktop without it does not fail the
    // registration. The standard utilities "true" and "false" then show that the exit status
    // decides for a tool that exists.
    EXPECT_TRUE(DesktopFileAssociation::runInstalledTool("veilpost-no-such-tool", {}));
    EXPECT_TRUE(DesktopFileAssociation::runInstalledTool("true", {}));
    EXPECT_FALSE(DesktopFileAssociation::runInstalledTool("false", {}));
}

} // namespace
} // namespace veilpost
