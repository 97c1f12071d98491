/*
 * Builds the frame shared by small dialogs: the given content above a right-aligned Close button
 * that accepts the dialog.
 */
#include "shell/DialogParts.h"

#include "strings/StringTable.h"
#include "shell/QtText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilpost {

QVBoxLayout* layoutWithCloseButton(QDialog& dialog, QLayout* content, const StringTable& strings) {
    auto* close = named(new QPushButton(qtText(strings.text(str::Close))), "cmdClose");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    // Installs itself on the dialog, which must not have a layout yet, and so makes the button its
    // child.
    auto* layout = new QVBoxLayout(&dialog);
    // Holds the dialog at its size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(content);
    layout->addLayout(buttons);
    return layout;
}

} // namespace veilpost
