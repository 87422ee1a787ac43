// SPDX-License-Identifier: GPL-3.0-or-later
// Every test here sees the painter's message titles and icons, as its entry points set them.
#include <gtest/gtest.h>

#include "painter/painter_messages.h"

namespace {
struct PainterMessages : testing::Environment {
    void SetUp() override { usePainterMessages(); }
};
testing::Environment* const kPainterMessages = testing::AddGlobalTestEnvironment(new PainterMessages);
}  // namespace
