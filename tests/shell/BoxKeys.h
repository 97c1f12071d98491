#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace veilpost::testing_support {

// A real message box as it was met, and whether the key alone closed it.
struct MetBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QStringList buttons;
    bool closedByKey;
};

// Presses keys on the program's real message boxes, the way a user does: it watches for the
// next modal QMessageBox and sends it the next key of its script, then runs that step's
// `after`. A box the key does not close fails the test and is answered No (or OK), so a test
// never hangs. Lives as long as the test needs it.
class BoxKeys : public QObject {
public:
    struct Step {
        Qt::Key key;
        std::function<void()> after = {};
    };

    explicit BoxKeys(std::initializer_list<Step> script) : m_script(script) {
        connect(&m_timer, &QTimer::timeout, this, &BoxKeys::poll);
        m_timer.start(5);
    }
    ~BoxKeys() override {
        EXPECT_TRUE(m_script.empty()) << m_script.size() << " box(es) never appeared";
    }

    std::vector<MetBox> met;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Boxes live on the stack, so a new one can have the address of the last: mark them.
        if (box == nullptr || !box->isVisible() || box->property(kMet).toBool()) return;
        box->setProperty(kMet, true);
        MetBox seen{box->icon(), box->windowTitle(), box->text(), {}, false};
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text());
        if (m_script.empty()) {
            ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
            closeAnyway(*box);
            met.push_back(seen);
            return;
        }
        const Step step = m_script.front();
        m_script.pop_front();
        QTest::keyClick(box, step.key);
        seen.closedByKey = !box->isVisible();
        if (!seen.closedByKey) {
            ADD_FAILURE() << "the key left open: " << box->text().toStdString();
            closeAnyway(*box);
        }
        met.push_back(seen);
        if (step.after) step.after();
    }
    static void closeAnyway(QMessageBox& box) {
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Ok})
            if (QAbstractButton* button = box.button(answer)) {
                button->click();
                return;
            }
        box.reject();
    }

    std::deque<Step> m_script;
    QTimer m_timer;
    static constexpr const char* kMet = "boxKeysMet";
};

} // namespace veilpost::testing_support
