#pragma once

#include <QObject>

namespace veilpost {

// Remembers Escape pressed anywhere in the program while a run works. The run does not wait
// for key events; it polls between its steps, so the press is latched until the next poll.
// It listens only between start() and stop(), and never takes a key meant for a modal
// dialog or message box, where Escape answers No or closes.
class EscapeLatch : public QObject {
public:
    EscapeLatch() = default;
    ~EscapeLatch() override;

    // Starts listening on the whole application; a press from before does not count.
    void start();
    // Stops listening; the key reaches its widgets again.
    void stop();
    [[nodiscard]] bool isListening() const { return m_listening; }

    // True when Escape was pressed since the last call.
    [[nodiscard]] bool takePress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_listening = false;
    bool m_pressed = false;
};

} // namespace veilpost
