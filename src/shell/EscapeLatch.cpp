#include "shell/EscapeLatch.h"

#include <QApplication>
#include <QKeyEvent>

namespace veilpost {

EscapeLatch::~EscapeLatch() {
    stop();
}

void EscapeLatch::start() {
    m_pressed = false;
    if (m_listening) return;
    QCoreApplication::instance()->installEventFilter(this);
    m_listening = true;
}

void EscapeLatch::stop() {
    if (!m_listening) return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_listening = false;
}

bool EscapeLatch::takePress() {
    const bool pressed = m_pressed;
    m_pressed = false;
    return pressed;
}

bool EscapeLatch::eventFilter(QObject* watched, QEvent* event) {
    // A box opened during the run (a write failure, the exit question) owns its Escape.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        QApplication::activeModalWidget() == nullptr) {
        m_pressed = true;
        return true; // the run owns Escape while it works
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veilpost
