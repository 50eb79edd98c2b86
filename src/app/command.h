#pragma once
// The one place where a command's failure is caught. Every menu command (and every command
// line subcommand) runs through `runCommand`: a range error, a file error or bad input
// abandons the command, its message goes to the user, and the program goes on.

#include "search/host.h"

#include <functional>

namespace korvallo {

// Runs `command`; returns false when it failed, after showing the failure through `host`.
bool runCommand(Host& host, const std::function<void()>& command);

} // namespace korvallo
