// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's plan clip bits and the viewer's perspective clip bits live in one translation
// unit without clashing, each keeping its own values.
#include <gtest/gtest.h>

#include "engine/view_compute.h"
#include "painter_engine/painter_view.h"

TEST(PlanClipBits, CompileBesideThePerspectiveClipBits)
{
    PainterView v;
    v.xmin = 0, v.xmax = 10, v.ymin = 0, v.ymax = 10;
    EXPECT_EQ(clipCode(v, -1, 11), PLAN_CLIP_LEFT | PLAN_CLIP_ABOVE);
    EXPECT_EQ(clipCode(v, 11, -1), PLAN_CLIP_RIGHT | PLAN_CLIP_BELOW);
    EXPECT_EQ(ComputeOutcode(0, 0, 0.5, 100), uint32_t(CLIP_NEAR));
}
