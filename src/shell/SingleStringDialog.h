#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace veilpost {

// What frmEncode and frmDecode share: a prompt over the input box txtOriginal, a label over the
// read-only result box with the copy button cmdClipboardName right of it, and cmdClose, the
// default button, at the bottom right. The result follows every change of the input; opening
// computes nothing. Both boxes keep a text of any length whole. Enter and Escape close the
// dialog.
class SingleStringDialog : public QDialog {
public:
    // The input box and the result box.
    [[nodiscard]] QLineEdit& inputBox() const { return *m_input; }
    [[nodiscard]] QLineEdit& resultBox() const { return *m_result; }

protected:
    // `resultName` is the result box's objectName (txtEncoded, txtDecoded).
    SingleStringDialog(QWidget* parent, const char* name, const char* resultName);

    // Title, prompt (shown with "&&" as "&"), result label, the copy button's tool tip and the
    // caption of cmdClose.
    void setTexts(const QString& title, const QString& prompt, const QString& resultLabel,
                  const QString& copyToolTip, const QString& closeCaption);
    // Puts `widget` at the bottom left, level with cmdClose, and its controls in the Tab order
    // before cmdClose.
    void addBottomLeft(QWidget* widget);

    // The result for `text`; called at every change of the input.
    [[nodiscard]] virtual QString resultFor(const QString& text) = 0;
    // Sets the result box to resultFor(input). A failure keeps the former result.
    void updateResult();

private:
    QLabel* m_prompt;
    QLineEdit* m_input;
    QLabel* m_resultLabel;
    QLineEdit* m_result;
    QToolButton* m_copy;
    QPushButton* m_close;
    QHBoxLayout* m_bottomRow;
};

} // namespace veilpost
