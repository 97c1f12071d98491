/*
 * Builds a small modal dialog that turns one line of text into another while the user types. A
 * change of the input runs updateResult(), which asks the derived class for the result through
 * resultFor() and shows it. Derived classes supply the captions with setTexts() and may add
 * controls with addBottomLeft().
 */
#include "shell/SingleStringDialog.h"

#include "shell/Clipboard.h"
#include "shell/DialogParts.h"
#include "shell/SelectAllOnFocus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace veilpost {
namespace {

// A line edit keeps 32,767 characters unless told otherwise and silently cuts the rest, in
// the middle of a reference; a scramble is about six times as long as its text.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

} // namespace

SingleStringDialog::SingleStringDialog(QWidget* parent, const char* name, const char* resultName)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_prompt(named(new QLabel, "lblEncodeString")), m_input(named(new QLineEdit, "txtOriginal")),
      m_resultLabel(named(new QLabel, "lblEncodedString")),
      m_result(named(new QLineEdit, resultName)), m_copy(clipboardButton("cmdClipboardName", {})),
      m_close(named(new QPushButton, "cmdClose")), m_bottomRow(new QHBoxLayout) {
    setObjectName(QLatin1String(name));
    setModal(true);

    m_prompt->setTextFormat(Qt::PlainText);
    m_resultLabel->setTextFormat(Qt::PlainText);
    m_input->setMinimumWidth(460);
    m_input->setMaxLength(kNoLengthLimit);
    m_result->setMaxLength(kNoLengthLimit);
    m_result->setReadOnly(true);
    QPalette buttonFace = m_result->palette();
    // Gives the read-only box the colour of a button, so that it does not look like a field to
    // type in.
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    m_result->setPalette(buttonFace);
    m_copy->setFixedHeight(m_result->sizeHint().height());
    m_close->setDefault(true);
    selectAllOnFocus(*m_input);
    selectAllOnFocus(*m_result);

    auto* resultRow = new QHBoxLayout;
    resultRow->setSpacing(4);
    resultRow->addWidget(m_result, 1);
    resultRow->addWidget(m_copy);

    m_bottomRow->addStretch(1);
    m_bottomRow->addWidget(m_close, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its size hint, so it also adapts when setTexts() or addBottomLeft()
    // changes the contents later.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(m_prompt);
    layout->addWidget(m_input);
    layout->addSpacing(8);
    layout->addWidget(m_resultLabel);
    layout->addLayout(resultRow);
    layout->addSpacing(10);
    layout->addLayout(m_bottomRow);

    // resultFor() is pure virtual here, so it must not be called from this constructor; it first
    // runs when the input changes.
    connect(m_input, &QLineEdit::textChanged, this, [this] { updateResult(); });
    connect(m_copy, &QToolButton::clicked, this, [this] { putOnClipboard(m_result->text()); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void SingleStringDialog::setTexts(const QString& title, const QString& prompt,
                                  const QString& resultLabel, const QString& copyToolTip,
                                  const QString& closeCaption) {
    setWindowTitle(title);
    m_prompt->setText(prompt);
    m_resultLabel->setText(resultLabel);
    m_copy->setToolTip(copyToolTip);
    m_close->setText(closeCaption);
}

void SingleStringDialog::addBottomLeft(QWidget* widget) {
    // Index 0 is left of the stretch. The widget has to join the dialog before the tab order is
    // set, as Qt links only widgets of one window.
    m_bottomRow->insertWidget(0, widget);
    // Tab reaches it after the copy button and before cmdClose, as the dialog is read.
    QWidget* previous = m_copy;
    // Only controls that `widget` already contains are linked; with none, the copy button leads
    // straight to cmdClose.
    for (QWidget* part : widget->findChildren<QWidget*>()) {
        QWidget::setTabOrder(previous, part);
        previous = part;
    }
    QWidget::setTabOrder(previous, m_close);
}

void SingleStringDialog::updateResult() {
    // Qt does not support exceptions that leave a slot. resultFor() runs before setText(), so a
    // throw leaves the box untouched.
    try {
        m_result->setText(resultFor(m_input->text()));
        m_result->setCursorPosition(0); // a long result shows its start
    } catch (...) {
        // The codec does not fail; should it ever, the former result stays.
    }
}

} // namespace veilpost
