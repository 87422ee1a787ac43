// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's windows on the 1000 x 1000-point model (offscreen): from the start to the first
// picture, a redraw that reaches the window against the engine's redraw alone, and the plan's
// eye marker moved without a plan redraw, and the panel fields a motion frame refreshes. The window size is the default 640 x 480 client.
#include "bench/bench_models.h"
#include "engine/perspective.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/test_mode.h"
#include "platform/gui/window.h"
#include "engine/viewer_messages.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/motion.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"
#include "viewer/windows/windowed_start.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The model's folder is the working directory, with settings of its own, so nothing of the
// user's is read or written.
void prepare()
{
    static bool done = false;
    if (done) return;
    done = true;
    std::string model = benchModel("ut1");
    std::filesystem::path dir = std::filesystem::path(model).parent_path();
    std::string config = (dir / "viewer-config").string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("LANG", "C", 1);
    changeDirectory(dir.string());
    static int argc = 1;
    static char name[] = "bench_viewer_windows";
    static char* argv[] = {name, nullptr};
    startGuiApplication(argc, argv, true);
    useViewerMessages();
    setMessageEcho(false);
    setDialogTestMode(true);
    traceOpen("/dev/null", "");
}

std::string modelName() { return std::filesystem::path(benchModel("ut1")).filename().string(); }

std::unique_ptr<ViewerState> startedViewer()
{
    auto v = std::make_unique<ViewerState>();
    runStartSteps(*v, modelName().c_str());
    processEvents();
    return v;
}

void closeViewer(std::unique_ptr<ViewerState>& v)
{
    if (v->mainWindow) destroyWindow(v->mainWindow);
    processEvents();
    v.reset();
}

void BM_FirstPicture(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto v = startedViewer();
        benchmark::DoNotOptimize(v->persp.perspBitmap.pixels.data());
        state.PauseTiming();
        closeViewer(v);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bearing turns a little each round, so every redraw computes a new view.
void BM_WindowRedraw(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    for (auto _ : state) {
        v->settings.camera.bear += 0.01;
        redrawPerspectiveNow(*v);
        processEvents();
    }
    closeViewer(v);
}
BENCHMARK(BM_WindowRedraw)->Unit(benchmark::kMillisecond);

void BM_EngineRedraw(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    v->persp.copyToWindow = nullptr;
    v->persp.beforeView = nullptr;
    for (auto _ : state) {
        v->settings.camera.bear += 0.01;
        RedrawPerspective(v->persp, v->store, v->settings, v->view, v->palette);
    }
    closeViewer(v);
}
BENCHMARK(BM_EngineRedraw)->Unit(benchmark::kMillisecond);

void BM_PlanRedraw(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    for (auto _ : state) redrawPlanWindow(*v);
    closeViewer(v);
}
BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond);

void BM_EyeMarkerMove(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    for (auto _ : state) {
        v->settings.camera.eyeX += 0.5;
        moveEyeMarker(*v);
    }
    closeViewer(v);
}
BENCHMARK(BM_EyeMarkerMove)->Unit(benchmark::kMicrosecond);

// A driving frame as the idle step runs it: the motion, the perspective redraw, the marker, the
// title. Beside BM_WindowRedraw it shows what a motion frame costs beyond its redraw.
void BM_MotionFrame(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    v->settings.driveSpeed = 36;
    startDriving(*v);
    for (auto _ : state) {
        motionStep(*v);
        processEvents();
    }
    stopMotion(*v);
    closeViewer(v);
}
BENCHMARK(BM_MotionFrame)->Unit(benchmark::kMillisecond);

// The same frame without the perspective: the motion, the plan's marker square and the title.
void BM_MotionFrameBeyondRedraw(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    ViewerState* s = v.get();
    v->motionHooks.redraw = [s] {
        moveEyeMarker(*s);
        std::string title = titleText(*s, s->job.triangleFileName);
        if (title != windowTitle(s->mainWindow)) setWindowTitle(s->mainWindow, title);
    };
    v->settings.driveSpeed = 36;
    v->motion.followTerrain = true;  // the ground search under the eye each frame
    startDriving(*v);
    for (auto _ : state) motionStep(*v);
    stopMotion(*v);
    closeViewer(v);
}
BENCHMARK(BM_MotionFrameBeyondRedraw)->Unit(benchmark::kMicrosecond);

// Rotate's search for the radius from four sides (at most 0.5 s wanted).
void BM_RotateRadius(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    for (auto _ : state) benchmark::DoNotOptimize(rotateRadius(*v));
    closeViewer(v);
}
BENCHMARK(BM_RotateRadius)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a driving frame asks of the Parameters and Driving panels: the eye and the travel
// change, the other fields stay, so only the changed texts are set.
void BM_PanelFieldsPerFrame(benchmark::State& state)
{
    prepare();
    auto v = startedViewer();
    runCommand(*v, 1022);
    runCommand(*v, 1132);
    processEvents();
    for (auto _ : state) {
        v->settings.camera.eyeX += 0.1;
        v->settings.bTravel += 0.25;
        fillParametersPanel(*v, false);
        fillDrivingPanel(*v);
        processEvents();
    }
    closeViewer(v);
}
BENCHMARK(BM_PanelFieldsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
