// SPDX-License-Identifier: GPL-3.0-or-later
// The readout at the eye: absolute east and north, the level, the height above the ground
// under the eye and the slope there, or dashes off the model.
#include "engine/readout.h"
#include "tests/viewer/motion_fixture.h"

#include <cmath>

TEST_F(MotionFixture, TheReadoutGivesTheEyeItsHeightAboveTheGroundAndTheSlope)
{
    load();
    eyeAtCentre();
    Camera& c = v->settings.camera;
    c.eyeZ = 500;
    int32_t search = 0;
    EyeReadout r = ComputeEyeReadout(v->store, c, search);
    ASSERT_TRUE(r.overGround);
    double raised;
    int32_t s2 = 0;
    ASSERT_TRUE(GroundLevelAt(v->store, c.eyeX, c.eyeY, raised, s2));
    EXPECT_NEAR(r.ground, raised - 2, 1e-9);  // the plane itself, not the search's raised level
    EXPECT_NEAR(r.east, c.eyeX + v->store.offsetEast, 1e-9);
    EXPECT_NEAR(r.north, c.eyeY + v->store.offsetNorth, 1e-9);
    EXPECT_GE(r.slopePercent, 0);
    EXPECT_TRUE(std::isfinite(r.slopePercent));
    std::vector<std::string> lines = EyeReadoutLines(r);
    ASSERT_EQ(lines.size(), 5u);
    char height[64];
    snprintf(height, sizeof height, "Height %.3f", 500 - r.ground);
    EXPECT_EQ(lines[2], "Level 500.000");
    EXPECT_EQ(lines[3], height);
    EXPECT_EQ(lines[4].rfind("Slope ", 0), 0u);
    EXPECT_EQ(lines[4].substr(lines[4].size() - 2), " %");

    c.eyeX = v->store.maximum[0] + 1000;  // off the model
    r = ComputeEyeReadout(v->store, c, search);
    EXPECT_FALSE(r.overGround);
    lines = EyeReadoutLines(r);
    EXPECT_EQ(lines[3], "Height -");
    EXPECT_EQ(lines[4], "Slope -");
}

TEST(EyeReadoutLines, SlopesAreRisePerHundred)
{
    EyeReadout r;
    r.east = 2345000.5;
    r.north = 6789000.25;
    r.level = 120;
    r.overGround = true;
    r.ground = 115.5;
    r.slopePercent = 12.34;
    std::vector<std::string> lines = EyeReadoutLines(r);
    EXPECT_EQ(lines, (std::vector<std::string>{"E 2345000.500", "N 6789000.250", "Level 120.000", "Height 4.500",
                                                "Slope 12.3 %"}));
}
