#pragma once
// A host for tests: records what the core tells and asks, answers from a script, and can
// request "Stop" after a given number of polls.

#include "search/host.h"

#include <deque>
#include <string>
#include <vector>

namespace korvallo::testing {

class ScriptedHost : public Host {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers; // answers to askYesNo, in order; No when empty
    int polls = 0;            // processEvents calls so far
    int stopAfterPolls = -1;  // request "Stop" from this many polls on; -1 never
    bool stop = false;
    std::vector<SearchStatus> statuses;
    std::vector<SearchProgress> progress; // every progress report, in order
    int solutionShown = 0;
    int statusPanelShown = 0;
    int beeps = 0;

    std::vector<std::string> warnings; // warnings and errors are in `messages` too
    std::vector<std::string> errors;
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
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void processEvents() override {
        ++polls;
        if (stopAfterPolls >= 0 && polls >= stopAfterPolls) stop = true;
    }
    bool stopRequested() override { return stop; }
    void showStatus(const SearchStatus& s) override { statuses.push_back(s); }
    void showProgress(const SearchProgress& p) override { progress.push_back(p); }
    void showStatusPanel() override { ++statusPanelShown; }
    void showSolution() override { ++solutionShown; }
    void beep() override { ++beeps; }
};

} // namespace korvallo::testing
