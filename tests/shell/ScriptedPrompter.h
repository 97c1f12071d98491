#pragma once

#include "shell/Prompter.h"

#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace veilpost::testing_support {

// A message box as it was shown.
struct ShownMessage {
    enum class Kind { Question, Warning, Information, Stop };
    Kind kind;
    QString title;
    QString text;
};

// A prompter that answers from a script and remembers every box and dialog. A question or
// dialog without a scripted answer fails the test (and is answered No / cancelled).
class ScriptedPrompter : public Prompter {
public:
    std::deque<bool> answers;        // for ask, in order
    std::deque<QString> fileAnswers; // for the three file dialogs, in order; "" cancels
    std::vector<ShownMessage> shown;
    std::vector<FileDialogRequest> dialogs;

    bool ask(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({ShownMessage::Kind::Question, title, text});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void warn(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({ShownMessage::Kind::Warning, title, text});
    }
    void inform(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({ShownMessage::Kind::Information, title, text});
    }
    void stop(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({ShownMessage::Kind::Stop, title, text});
    }
    QString openFiles(QWidget*, const FileDialogRequest& request) override { return file(request); }
    QString openFile(QWidget*, const FileDialogRequest& request) override { return file(request); }
    QString saveFile(QWidget*, const FileDialogRequest& request) override { return file(request); }

private:
    QString file(const FileDialogRequest& request) {
        dialogs.push_back(request);
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return {};
        }
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};

} // namespace veilpost::testing_support
