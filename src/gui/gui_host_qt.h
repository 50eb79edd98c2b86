#pragma once
// The core's host in the window: messages and the one question go through the dialogs
// layer, the interface breathes through processEvents, "Stop" is the status panel's box,
// and the search's status values and progress land in the panel's labels.

#include "gui/app_dialogs.h"
#include "search/host.h"

#include <functional>

namespace korvallo {

class StatusPanel;

class GuiHost : public Host {
  public:
    GuiHost(AppDialogs& dialogs, StatusPanel& panel, std::function<void()> showPanel,
            std::function<void()> showSolution)
        : dialogs_(dialogs), panel_(panel), showPanel_(std::move(showPanel)),
          showSolution_(std::move(showSolution)) {}

    void message(const std::string& text) override { dialogs_.message(text); }
    void warning(const std::string& text) override { dialogs_.warning(text); }
    void error(const std::string& text) override { dialogs_.error(text); }
    bool askYesNo(const std::string& text) override { return dialogs_.askYesNo(text); }
    void processEvents() override;
    bool stopRequested() override;
    void showStatus(const SearchStatus& status) override;
    void showStatusPanel() override { showPanel_(); }
    void showSolution() override { showSolution_(); }
    void beep() override { dialogs_.beep(); }
    void showProgress(const SearchProgress& progress) override;

    // Set when the window closes during a search, so the search ends at its next poll.
    void requestStop() { closing_ = true; }

  private:
    AppDialogs& dialogs_;
    StatusPanel& panel_;
    std::function<void()> showPanel_;
    std::function<void()> showSolution_;
    bool closing_ = false;
};

} // namespace korvallo
