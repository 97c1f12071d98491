#include "shell/SelectAllOnFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace veilpost {
namespace {

class SelectAllFilter : public QObject {
public:
    explicit SelectAllFilter(QLineEdit& edit) : QObject(&edit), m_edit(&edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit && event->type() == QEvent::FocusIn) {
            m_edit->selectAll();
            // A click places the cursor after the focus arrives; select again once it has.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
            }
        }
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

void selectAllOnFocus(QLineEdit& edit) {
    edit.installEventFilter(new SelectAllFilter(edit));
}

} // namespace veilpost
