#include "shell/QtPrompter.h"

#include "shell/FileDialogFilter.h"
#include "shell/FileSelection.h"

#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

namespace veilpost {
namespace {

// Qt's labels break lines at "\n"; a "\r" would be drawn.
QString displayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, displayText(text), buttons, owner);
    // Escape answers No in a question and closes every other box.
    if (buttons.testFlag(QMessageBox::No)) box.setEscapeButton(QMessageBox::No);
    return box.exec();
}

// Room for the side bar and the columns name, size, type and date without scrolling, within
// the screen the dialog opens on.
QSize fileDialogSize(const QFileDialog& dialog, const QWidget* owner) {
    const QSize wanted = dialog.sizeHint().expandedTo(QSize(920, 560));
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return wanted;
    return wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
}

// Size, type and date columns as wide as their usual texts (a date in the user's format, a
// long type name); the name column takes the rest of the width.
void showWholeColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) return;
    QHeaderView* header = view->header();
    if (header->count() < 4) return;
    const QFontMetrics metrics(view->font());
    const int padding = 2 * metrics.averageCharWidth() + 8;
    const QString date = QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59)),
                                                    QLocale::ShortFormat);
    header->setStretchLastSection(false);
    header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1,023.9 bytes")) + padding);
    // Type names can be the filter's description ("Qf Veilpost file list").
    header->resizeSection(2, metrics.averageCharWidth() * 24 + padding);
    header->resizeSection(3, metrics.horizontalAdvance(date) + padding);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request, const QWidget* owner) {
    // Qt's own dialog on every desktop: it speaks the program's language through Qt's
    // translations and opens at the size set here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(fileDialogSize(dialog, owner));
    showWholeColumns(dialog);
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
    prepare(dialog, request, owner);
    return selectionText(chosenFiles(dialog));
}

QString QtPrompter::openFile(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    prepare(dialog, request, owner);
    return chosenFiles(dialog).value(0);
}

QString QtPrompter::saveFile(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog, request, owner);
    return chosenFiles(dialog).value(0);
}

} // namespace veilpost
