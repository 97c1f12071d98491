/*
 * Selects the whole text of an edit when the focus comes in, through an event filter that is a
 * child of the edit and so is deleted with it.
 */
#include "shell/SelectAllOnFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace veilpost {
namespace {

template <typename Edit> class SelectAllFilter : public QObject {
public:
    explicit SelectAllFilter(Edit& edit) : QObject(&edit), m_edit(&edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit && event->type() == QEvent::FocusIn) {
            m_edit->selectAll();
            // A click places the cursor after the focus arrives; select again once it has.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                // With the edit as context, the call is dropped if the edit is deleted first.
                QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
            }
        }
        // The edit must still handle the focus event itself.
        return false;
    }

private:
    Edit* m_edit;
};

} // namespace

void selectAllOnFocus(QLineEdit& edit) {
    edit.installEventFilter(new SelectAllFilter<QLineEdit>(edit));
}

void selectAllOnFocus(QPlainTextEdit& edit) {
    edit.installEventFilter(new SelectAllFilter<QPlainTextEdit>(edit));
}

} // namespace veilpost
