#pragma once
// Part of a test run in a forked child, for what is process-wide and must not leak into
// the test program: the user and group ids, resource limits, a kill.

#include <functional>
#include <string>

namespace korvallo::testing {

// Runs `body` in a forked child and returns the text it returned. An exception escaping
// `body` comes back as "exception: " and its text; a child that dies, as "died: " and how.
// Test assertions do not work inside `body`: it reports through the text it returns.
std::string inChild(const std::function<std::string()>& body);

bool runningAsRoot();

// Inside a child: root gives up root for the ids of "nobody" (65534), so that file
// permissions apply as they do to an ordinary user; any other user stays as it is. False
// when the ids could not be changed.
bool becomeOrdinaryUser();

// The uid and gid `becomeOrdinaryUser` takes as root.
constexpr unsigned ordinaryId = 65534;

} // namespace korvallo::testing
