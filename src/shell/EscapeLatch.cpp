#include "shell/EscapeLatch.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace veilpost {

EscapeLatch::EscapeLatch() {
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeLatch::~EscapeLatch() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeLatch::takePress() {
    const bool pressed = m_pressed;
    m_pressed = false;
    return pressed;
}

bool EscapeLatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_pressed = true;
        return true; // the run owns Escape while it works
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veilpost
