// SPDX-License-Identifier: GPL-3.0-or-later
// Each test program works in a folder of its own in the temporary folder (TMPDIR), made before
// main and removed with everything in it when the program ends, failed tests or not; TEST_TMPDIR
// names it for testing::TempDir(). TMPDIR stays as it was: a temporary file that the code under
// test or a program it starts forgets is not hidden in here, but found in the test run's folder.
// A test program started by one (a death test's child) works in its parent's folder.
#pragma once

#include <string>

// The folder of this test process, without a closing slash.
const std::string& testScratchFolder();
