#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace veilpost::testing_support {

// Calls `open`, which should show a modal dialog, and hands that dialog to `act` once its event
// loop runs; `act` should close it. A dialog left open fails the test and is closed, so a test
// never hangs. Returns false when no modal dialog appeared.
inline bool withModalDialog(const std::function<void()>& open,
                            const std::function<void(QDialog&)>& act) {
    bool appeared = false;
    QTimer timer; // dies with this call, so it cannot fire into a later test
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        appeared = true;
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "still open: " << dialog->objectName().toStdString();
            dialog->reject();
        }
    });
    timer.start(0);
    open();
    return appeared;
}

// The text on the clipboard.
inline QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// The child of `dialog` named `name`; fails the test when there is none.
template <typename T> T* child(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
}

// Shows `widget`'s window and waits until it is the active one, so that focus moves work.
inline bool activate(QWidget& widget) {
    QWidget& window = *widget.window();
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace veilpost::testing_support
