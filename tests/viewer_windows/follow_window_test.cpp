// SPDX-License-Identifier: GPL-3.0-or-later
// The windows follow the painter: an edit of the open triangle file shows in the picture within
// the second's look, never during a drag, not at all with "Follow Painter" off; the switch is a
// checked View item kept per user.
#include "tests/viewer_windows/windows_fixture.h"

#include <cstddef>
#include <fstream>

#include "platform/core/settings.h"
#include "platform/gui/menus.h"
#include "viewer/follow_painter.h"
#include "viewer/windows/follow_window.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"

namespace {

constexpr const char* kKey = "Software\\Orvel Software\\Scenor";

struct FollowWindows : ViewerWindows {
    // Every triangle of the file in `layer`, written in place as the painter's mapping does.
    void paintAll(uint8_t layer)
    {
        std::string path = work.file("hill.ut1");
        std::string bytes = work.read("hill.ut1");
        for (size_t at = offsetof(TriangleRecord, layer); at < bytes.size(); at += sizeof(TriangleRecord))
            bytes[at] = char(layer);
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    void startColouredByLayer()
    {
        makeModel();
        paintAll(70);
        ASSERT_TRUE(start("hill.ut1"));
        v->settings.show.layer = true;
        v->settings.show.aspect = v->settings.show.height = v->settings.show.grey = false;
        recomputeColours(*v);
        markViewChanged(*v);
        redrawPerspectiveNow(*v);
        settle();
    }
    bool menuChecked()
    {
        openMenuPopup(v->mainWindow, 1);
        return menuItemChecked(v->mainWindow, 1181);
    }
    int layerOf(int32_t i) const { return v->store.mTriangles[i].layer; }
    // Runs the loop until `done` or about five seconds: the timer's second on a loaded machine.
    template <class Done>
    void waitFor(Done done)
    {
        for (int i = 0; i < 50 && !done(); ++i) processEventsFor(100);
        settle();
    }
};

}  // namespace

TEST_F(FollowWindows, AnEditOfTheFileShowsWithinTheSecondsLook)
{
    startColouredByLayer();
    EXPECT_TRUE(menuChecked());
    std::vector<Colour> before = v->persp.perspBitmap.pixels;
    paintAll(130);
    waitFor([&] { return layerOf(0) == 130; });  // the timer's second and the idle round after it
    EXPECT_EQ(layerOf(0), 130);
    EXPECT_NE(v->persp.perspBitmap.pixels, before);
    EXPECT_NE(trace().find("Painter's layers taken"), std::string::npos);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FollowWindows, WithFollowPainterOffThePictureStays)
{
    startColouredByLayer();
    command(1181);
    EXPECT_FALSE(menuChecked());
    std::string stored;
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "FollowPainter", kSettingLong, stored));
    EXPECT_EQ(stored, "0");
    std::vector<Colour> before = v->persp.perspBitmap.pixels;
    paintAll(130);
    processEventsFor(1600);
    settle();
    EXPECT_EQ(layerOf(0), 70);
    EXPECT_EQ(v->persp.perspBitmap.pixels, before);

    // on again: the look comes at the next idle moment, without waiting for the timer
    command(1181);
    EXPECT_TRUE(menuChecked());
    EXPECT_EQ(layerOf(0), 130);
    EXPECT_NE(v->persp.perspBitmap.pixels, before);
    ASSERT_TRUE(readSetting(SettingsRoot::CurrentUser, kKey, "FollowPainter", kSettingLong, stored));
    EXPECT_EQ(stored, "1");
}

TEST_F(FollowWindows, TheLookWaitsForTheEndOfADragOrAMotion)
{
    struct Row {
        const char* what;
        bool ViewerState::*flag;
        bool MotionFlags::*motion;
    };
    const Row rows[] = {
        {"aiming the perspective", &ViewerState::mouseCaptured, nullptr},
        {"dragging in the plan", &ViewerState::planButtonHeld, nullptr},
        {"driving", nullptr, &MotionFlags::driving},
        {"a furniture flight", nullptr, &MotionFlags::furnitureFlying},
    };
    uint8_t layer = 100;
    startColouredByLayer();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        bool& busy = r.flag ? (*v).*r.flag : v->motion.*r.motion;
        int before = layerOf(0);
        paintAll(layer);
        v->follow.due = true;
        busy = true;
        followPainterIdle(*v);
        EXPECT_EQ(layerOf(0), before);
        EXPECT_TRUE(v->follow.due);
        busy = false;
        followPainterIdle(*v);
        EXPECT_EQ(layerOf(0), layer);
        EXPECT_FALSE(v->follow.due);
        layer += 15;
    }
}

TEST_F(FollowWindows, TheStoredSwitchIsReadAtStart)
{
    makeModel();
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kKey, "FollowPainter", "0"));
    ASSERT_TRUE(start("hill.ut1"));
    EXPECT_FALSE(v->follow.enabled);
    EXPECT_FALSE(menuChecked());
}

TEST_F(FollowWindows, ARemovedFileIsSaidOnceAndThePictureStays)
{
    startColouredByLayer();
    std::vector<Colour> before = v->persp.perspBitmap.pixels;
    const int32_t triangles = v->store.nTriangles;
    std::string kept = work.read("hill.ut1");
    ASSERT_EQ(remove(work.file("hill.ut1").c_str()), 0);
    waitFor([&] { return !messages().empty(); });
    processEventsFor(1200);  // another look at the same missing file
    settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("hill.ut1"), std::string::npos) << messages()[0];
    EXPECT_EQ(v->persp.perspBitmap.pixels, before);
    EXPECT_EQ(v->store.nTriangles, triangles);
    // a redraw still has the model to draw
    markViewChanged(*v);
    redrawPerspectiveNow(*v);
    EXPECT_EQ(v->persp.perspBitmap.pixels, before);
    work.write("hill.ut1", kept);
}
