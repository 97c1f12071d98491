#pragma once

#include <QObject>

namespace veilpost {

// Remembers Escape pressed anywhere in the program while a run works. The run does not wait
// for key events; it polls between its steps, so the press is latched until the next poll.
// Installed on the application for as long as the object lives.
class EscapeLatch : public QObject {
public:
    EscapeLatch();
    ~EscapeLatch() override;

    // True when Escape was pressed since the last call.
    [[nodiscard]] bool takePress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace veilpost
