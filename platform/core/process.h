// SPDX-License-Identifier: GPL-3.0-or-later
// Starting other programs: detached, from an argument vector, never through a shell, so no
// character of a file name can change what runs.
//
//   findProgram     a program name looked up on PATH
//   startDetached   runs argv[0] with its arguments and does not wait for it
#pragma once

#include <string>
#include <vector>

// The full path of `name`: itself when it holds a '/', else the first executable file of that
// name in the directories of PATH. "" when there is none.
std::string findProgram(const std::string& name);

// Starts argv[0] (looked up with findProgram) with argv[1..] as its arguments, in a session of
// its own, with standard input from /dev/null and no other descriptor of ours. The program is
// not waited for and leaves no zombie. False with `error` when it cannot be found or exec fails.
bool startDetached(const std::vector<std::string>& argv, std::string& error);
