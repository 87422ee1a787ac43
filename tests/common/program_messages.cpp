// SPDX-License-Identifier: GPL-3.0-or-later
// Every test of a folder sees its program's message titles and icons, as the program's entry
// points set them; the folder names the program (ts_test_folder MESSAGES viewer|painter).
#include <gtest/gtest.h>

#if defined(TS_PAINTER_MESSAGES)
#include "painter/painter_messages.h"
#define TS_USE_PROGRAM_MESSAGES usePainterMessages
#else
#include "engine/viewer_messages.h"
#define TS_USE_PROGRAM_MESSAGES useViewerMessages
#endif

namespace {
struct ProgramMessages : testing::Environment {
    void SetUp() override { TS_USE_PROGRAM_MESSAGES(); }
};
testing::Environment* const kProgramMessages = testing::AddGlobalTestEnvironment(new ProgramMessages);
}  // namespace
