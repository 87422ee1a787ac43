// SPDX-License-Identifier: GPL-3.0-or-later
// Every test here sees the viewer's message titles and icons, as its entry points set them.
#include <gtest/gtest.h>

#include "viewer/viewer_messages.h"

namespace {
struct ViewerMessages : testing::Environment {
    void SetUp() override { useViewerMessages(); }
};
testing::Environment* const kViewerMessages = testing::AddGlobalTestEnvironment(new ViewerMessages);
}  // namespace
