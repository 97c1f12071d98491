#include "shell/QtPrompter.h"

#include "QtPrinters.h"
#include "shell/FileDialogFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace veilpost {
namespace {

// Waits for the next modal message box, hands it to `inspect` and presses `button` on it.
void answerNextBox(QMessageBox::StandardButton button, std::function<void(QMessageBox&)> inspect) {
    QTimer::singleShot(0, [button, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerNextBox(button, inspect);
            return;
        }
        inspect(*box);
        box->button(button)->click();
    });
}

TEST(QtPrompter, AsksWithAQuestionBoxAndReportsYes) {
    QtPrompter prompter;
    QMessageBox::Icon icon{};
    QString title, text;
    QMessageBox::StandardButtons buttons;
    answerNextBox(QMessageBox::Yes, [&](QMessageBox& box) {
        icon = box.icon();
        title = box.windowTitle();
        text = box.text();
        buttons = box.standardButtons();
    });
    EXPECT_TRUE(prompter.ask(nullptr, "Exit program?", "Do you really want to exit?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(title, "Exit program?");
    EXPECT_EQ(text, "Do you really want to exit?");
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

    answerNextBox(QMessageBox::No, [](QMessageBox&) {});
    EXPECT_FALSE(prompter.ask(nullptr, "Exit program?", "Do you really want to exit?"));
}

TEST(QtPrompter, WarnsWithAWarningBoxAndShowsLineBreaks) {
    QtPrompter prompter;
    QMessageBox::Icon icon{};
    QString text;
    answerNextBox(QMessageBox::Ok, [&](QMessageBox& box) {
        icon = box.icon();
        text = box.text();
    });
    prompter.warn(nullptr, "Error (3010)", "An error occured:\r\n\r\nbroken");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text, "An error occured:\n\nbroken");
}

TEST(QtNameFilters, KeepTheDescriptionsAndGiveQtThePatterns) {
    EXPECT_EQ(qtNameFilters("All websites (*.htm;*.html;*.mht;*.mhtml;*.asp)|*.htm;*.html;*.mht;"
                            "*.mhtml|All files (*.*)|*.*"),
              QStringList({"All websites (*.htm;*.html;*.mht;*.mhtml;*.asp) (*.htm *.html *.mht "
                           "*.mhtml)",
                           "All files (*.*) (*)"}));
    EXPECT_EQ(qtNameFilters("Qf Veilpost file list (*.vpl)|*.vpl"),
              QStringList{"Qf Veilpost file list (*.vpl) (*.vpl)"});
    EXPECT_EQ(qtNameFilters(""), QStringList());
    EXPECT_EQ(qtNameFilters("Only a description"), QStringList());
}

} // namespace
} // namespace veilpost
