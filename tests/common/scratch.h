// SPDX-License-Identifier: GPL-3.0-or-later
// Each test program works in a folder of its own under the temporary folder, made before main
// and removed with everything in it when the program ends, failed tests or not. TMPDIR and
// TEST_TMPDIR name it, so testing::TempDir(), Qt and the programs a test starts write there too.
#pragma once

#include <string>

// The folder of this test process, without a closing slash.
const std::string& testScratchFolder();
