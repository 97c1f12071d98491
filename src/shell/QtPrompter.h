/*
 * Declares the prompter that asks the user through real dialogs; each call blocks until its dialog
 * is closed.
 */
#pragma once

#include "shell/Prompter.h"

namespace veilpost {

// The desktop program's prompter: modal QMessageBox and QFileDialog.
class QtPrompter : public Prompter {
public:
    // Escape counts as No.
    bool ask(QWidget* owner, const QString& title, const QString& text) override;
    void warn(QWidget* owner, const QString& title, const QString& text) override;
    void inform(QWidget* owner, const QString& title, const QString& text) override;
    void stop(QWidget* owner, const QString& title, const QString& text) override;
    QString openFiles(QWidget* owner, const FileDialogRequest& request) override;
    QString openFile(QWidget* owner, const FileDialogRequest& request) override;
    // Of a list such as "htm;html" in defaultExtension, only the first entry becomes the suffix.
    QString saveFile(QWidget* owner, const FileDialogRequest& request) override;
};

} // namespace veilpost
