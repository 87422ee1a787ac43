// SPDX-License-Identifier: GPL-3.0-or-later
// A headless viewer on a generated model with a wall clock the test moves: motions run frame by
// frame through motionStep without a window.
#pragma once

#include <memory>
#include <string>

#include "tests/viewer/viewer_fixture.h"
#include "tests/common/grid_model.h"
#include "tools/terrain_gen.h"
#include "viewer/motion.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"

struct MotionFixture : ViewerFixture {
    std::unique_ptr<ViewerState> v;
    int64_t now = 1000000;  // the test's wall clock, ms
    int64_t drawMs = 0;     // wall time one redraw takes
    int redraws = 0;

    // A columns x rows model 5 m apart, loaded with the default view and its view triangles.
    void load(int columns = 60, int rows = 40)
    {
        std::string error;
        ASSERT_TRUE(writeGridModel(work.file("hill.ut1"), columns, rows, error)) << error;
        v = std::make_unique<ViewerState>();
        applyDisplayDefaults(v->settings, v->store);
        ASSERT_TRUE(loadViewerModel(*v, work.file("hill.ut1"), {}));
        ResetView(v->settings, v->store);
        CheckReload(v->store, viewParts(*v));
        if (v->store.nViewTriangles < 1) BuildViewTriangles(v->store, viewParts(*v));
        v->persp.clientWidth = 400;
        v->persp.clientHeight = 300;
        v->clock.nowMs = [this] { return now; };
        v->clock.waitUntilMs = [this](int64_t ms) { now = std::max(now, ms); };
        v->motionHooks.redraw = [this] {
            ++redraws;
            now += drawMs;
        };
    }
    // Motion steps, `gapMs` of wall time between the end of one and the start of the next,
    // for `totalMs` of wall time; stops early when the motion finishes (returns true then).
    bool run(int64_t gapMs, int64_t totalMs)
    {
        int64_t end = now + totalMs;
        while (now < end) {
            now += gapMs;
            if (motionStep(*v)) return true;
        }
        return false;
    }
    Vec3 eye() const { return {v->settings.camera.eyeX, v->settings.camera.eyeY, v->settings.camera.eyeZ}; }
    // The middle of the model, where a short drive stays on it.
    void eyeAtCentre()
    {
        Camera& c = v->settings.camera;
        c.eyeX = 0.5 * (v->store.minimum[0] + v->store.maximum[0]);
        c.eyeY = 0.5 * (v->store.minimum[1] + v->store.maximum[1]);
    }
};
