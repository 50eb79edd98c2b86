#pragma once
// The host of the benchmarks: no messages, Yes to every question, never stopped.

#include "search/host.h"

#include <string>

namespace korvallo {

class QuietHost : public Host {
  public:
    void message(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void processEvents() override {}
    bool stopRequested() override { return false; }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}
};

} // namespace korvallo
