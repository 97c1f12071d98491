#include "shell/QtPrompter.h"

#include "shell/FileDialogFilter.h"
#include "shell/FileSelection.h"

#include <QFileDialog>
#include <QMessageBox>

namespace veilpost {
namespace {

// Qt's labels break lines at "\n"; a "\r" would be drawn.
QString displayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, displayText(text), buttons, owner);
    return box.exec();
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    // The filter's descriptions already name their patterns; Qt's own copy is hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension.section(u';', 0, 0));
    if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
}

QStringList chosenFiles(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

bool QtPrompter::ask(QWidget* owner, const QString& title, const QString& text) {
    return showBox(owner, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtPrompter::warn(QWidget* owner, const QString& title, const QString& text) {
    showBox(owner, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void QtPrompter::inform(QWidget* owner, const QString& title, const QString& text) {
    showBox(owner, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void QtPrompter::stop(QWidget* owner, const QString& title, const QString& text) {
    showBox(owner, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

QString QtPrompter::openFiles(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    prepare(dialog, request);
    return selectionText(chosenFiles(dialog));
}

QString QtPrompter::openFile(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    prepare(dialog, request);
    return chosenFiles(dialog).value(0);
}

QString QtPrompter::saveFile(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog, request);
    return chosenFiles(dialog).value(0);
}

} // namespace veilpost
