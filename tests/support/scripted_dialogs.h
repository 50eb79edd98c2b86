#pragma once
// The dialogs layer for tests: records every prompt, message and file dialog, and answers
// from queues. A modal form is handed to `onModal`, which may change its widgets and
// accepts or cancels it; without a handler the form is cancelled.

#include "gui/app_dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvallo {

class ScriptedDialogs : public AppDialogs {
  public:
    struct Prompt {
        std::string caption, text, initial;
    };
    std::vector<std::string> messages;  // message, warning and error boxes, in order
    std::vector<std::string> warnings;  // the warning boxes among them
    std::vector<std::string> errors;    // the error boxes among them
    std::vector<std::string> questions; // Yes/No questions
    std::vector<Prompt> prompts;
    std::vector<FileDialogSetup> fileDialogs;         // every open or save dialog shown
    std::vector<bool> fileDialogSaves;                // per entry: a save dialog
    std::deque<std::optional<std::string>> answers;   // prompt answers; empty: cancel
    std::deque<std::optional<std::string>> fileNames; // file dialog answers; empty: cancel
    std::deque<bool> yesNo;                           // empty: No
    std::optional<std::uint32_t> colour;              // the colour dialog's answer
    std::function<bool(QDialog&)> onModal;
    int beeps = 0;
    std::vector<std::pair<std::string, std::string>> abouts; // title and text of each about box

    void message(const std::string& text) override { messages.push_back(text); }
    void warning(const std::string& text) override {
        messages.push_back(text);
        warnings.push_back(text);
    }
    void error(const std::string& text) override {
        messages.push_back(text);
        errors.push_back(text);
    }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return pop(yesNo, false);
    }
    std::optional<std::string> prompt(const std::string& caption, const std::string& text,
                                      const std::string& initial) override {
        prompts.push_back({caption, text, initial});
        return pop(answers, std::optional<std::string>{});
    }
    std::optional<std::string> openFileName(const FileDialogSetup& setup) override {
        fileDialogs.push_back(setup);
        fileDialogSaves.push_back(false);
        return pop(fileNames, std::optional<std::string>{});
    }
    std::optional<std::string> saveFileName(const FileDialogSetup& setup) override {
        fileDialogs.push_back(setup);
        fileDialogSaves.push_back(true);
        return pop(fileNames, std::optional<std::string>{});
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return colour; }
    bool runModal(QDialog& form) override { return onModal ? onModal(form) : false; }
    void beep() override { ++beeps; }
    void about(const std::string& title, const std::string& text) override {
        abouts.emplace_back(title, text);
    }

  private:
    template <class T> static T pop(std::deque<T>& q, T fallback) {
        if (q.empty()) return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace korvallo
