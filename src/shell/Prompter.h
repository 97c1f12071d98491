#pragma once

#include <QString>

class QWidget;

namespace veilpost {

// What a file dialog is opened with.
struct FileDialogRequest {
    QString title;
    QString startFolder;
    // Pairs of description and patterns, all joined by "|":
    // "All websites (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*". The first pair is
    // preselected.
    QString filter;
    QString defaultExtension; // "vpl"; "htm;html" proposes the first
    QString initialName;      // empty for none
    bool mustExist = true;    // open dialogs: only existing files can be chosen
};

// Every message box and file dialog of the program. The window is handed one; the desktop
// program's shows Qt dialogs, tests answer from a script and read back what was asked.
// Texts may hold "\r\n" line breaks. `owner` is the window the dialog belongs to.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Question icon, buttons Yes and No: true for Yes.
    virtual bool ask(QWidget* owner, const QString& title, const QString& text) = 0;
    // Warning icon, OK.
    virtual void warn(QWidget* owner, const QString& title, const QString& text) = 0;
    // Information icon, OK.
    virtual void inform(QWidget* owner, const QString& title, const QString& text) = 0;
    // Stop (critical) icon, OK.
    virtual void stop(QWidget* owner, const QString& title, const QString& text) = 0;

    // Open dialog with several files selectable. Returns the selection as the dialog text:
    // one full path for one file; for several, their folder followed by every file name, each
    // name preceded by a NUL (see ParseSelectedFiles). Empty when cancelled.
    virtual QString openFiles(QWidget* owner, const FileDialogRequest& request) = 0;
    // Open dialog for one file: its path, or "" when cancelled.
    virtual QString openFile(QWidget* owner, const FileDialogRequest& request) = 0;
    // Save dialog that asks before an existing file is replaced: the path, or "" when cancelled.
    virtual QString saveFile(QWidget* owner, const FileDialogRequest& request) = 0;
};

} // namespace veilpost
