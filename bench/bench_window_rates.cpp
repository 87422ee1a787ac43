// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's real window on an X display (run it with bench/window_rates.sh, which starts a
// virtual one): the pictures a second that Rotate, Spin and driving put on the screen, and the
// time from a key press to its picture on the screen against the redraw itself. Every figure
// is read from the trace's time stamps ("at MS key", "redraw", "drawn", "presented"), as a
// user's trace would show them. Arguments: the model's side in points (1000: 2M triangles).
#include "bench/bench_models.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/panels.h"
#include "platform/gui/test_mode.h"
#include "platform/gui/window.h"
#include "engine/viewer_messages.h"
#include "viewer/command_ids.h"
#include "viewer/motion.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/viewer_panels.h"
#include "viewer/windows/windowed_start.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kDriveStart = 460;   // the Driving panel's Start
constexpr int kRunMs = 4000;       // each motion runs this long
constexpr int kSettleMs = 500;     // and its first pictures are not counted
constexpr int kKeyPresses = 20;
constexpr int kWidth = 1280, kHeight = 800, kMenuBar = 19;

std::string tracePath() { return (std::filesystem::path(TS_BENCH_DATA_DIR) / "window_rates_trace.txt").string(); }

bool prepare()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("TS_TRACE_TIMES", "1", 1);
    std::filesystem::path dir = TS_BENCH_DATA_DIR;
    std::filesystem::create_directories(dir);
    std::string config = (dir / "window-rates-config").string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("LANG", "C", 1);
    static int argc = 1;
    static char name[] = "bench_window_rates";
    static char* argv[] = {name, nullptr};
    startGuiApplication(argc, argv, false);
    useViewerMessages();
    setMessageEcho(false);
    setDialogTestMode(true);
    ok = true;
    return ok;
}

struct Stamp {
    double ms;
    std::string what;
};

// The stamps written since byte `from` of the trace.
std::vector<Stamp> stampsSince(size_t from)
{
    std::ifstream in(tracePath(), std::ios::binary);
    in.seekg(std::streamoff(from));
    std::vector<Stamp> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("at ", 0) != 0) continue;
        std::istringstream words(line.substr(3));
        Stamp s;
        if (words >> s.ms >> s.what) out.push_back(s);
    }
    return out;
}

size_t traceSize()
{
    std::error_code ec;
    auto n = std::filesystem::file_size(tracePath(), ec);
    return ec ? 0 : size_t(n);
}

// One viewer per model, kept for the whole run: loading 18M triangles takes a while.
ViewerState* viewerFor(int side)
{
    static std::map<int, std::unique_ptr<ViewerState>> viewers;
    auto& slot = viewers[side];
    if (slot) return slot.get();
    std::filesystem::path model = benchMirroredModel(side);
    changeDirectory(model.parent_path().string());
    traceOpen(tracePath().c_str(), "start \n");
    slot = std::make_unique<ViewerState>();
    runStartSteps(*slot, model.filename().string().c_str());
    // the picture size of the engine's benchmarks, below the menu bar
    if (slot->mainWindow) setWindowPlacement(slot->mainWindow, WindowRect{0, 0, kWidth, kHeight + kMenuBar});
    runMessageLoopFor(1000);  // mapped, exposed and drawn once
    return slot.get();
}

// Pictures a second on the screen from the stamps of one motion, the first kSettleMs left out.
void reportRate(benchmark::State& state, const ViewerState& v, const std::vector<Stamp>& stamps)
{
    std::vector<double> shown, redraw;
    double start = stamps.empty() ? 0 : stamps.front().ms;
    double redrawStart = -1;
    bool drawn = false;  // a paint without a new picture (an expose) is not one more picture
    for (const Stamp& s : stamps) {
        if (s.ms - start < kSettleMs) continue;
        if (s.what == "presented" && drawn) shown.push_back(s.ms), drawn = false;
        else if (s.what == "redraw") redrawStart = s.ms;
        else if (s.what == "drawn") {
            drawn = true;
            if (redrawStart >= 0) redraw.push_back(s.ms - redrawStart), redrawStart = -1;
        }
    }
    if (shown.size() < 2) {
        state.SkipWithError("fewer than two pictures reached the screen");
        return;
    }
    double worst = 0;
    for (size_t i = 1; i < shown.size(); ++i) worst = std::max(worst, shown[i] - shown[i - 1]);
    double mean = 0;
    for (double r : redraw) mean += r;
    state.counters["pictures_per_s"] = (shown.size() - 1) * 1000.0 / (shown.back() - shown.front());
    state.counters["worst_gap_ms"] = worst;
    state.counters["redraw_ms"] = redraw.empty() ? 0 : mean / double(redraw.size());
    state.counters["client_w"] = v.persp.clientWidth;
    state.counters["client_h"] = v.persp.clientHeight;
}

void runMotion(benchmark::State& state, const std::function<void(ViewerState&)>& begin)
{
    if (!prepare()) {
        state.SkipWithError("no X display: run bench/window_rates.sh");
        return;
    }
    ViewerState* v = viewerFor(int(state.range(0)));
    for (auto _ : state) {
        size_t from = traceSize();
        showViewerPanel(*v, ViewerPanel::Parameters);
        begin(*v);
        runMessageLoopFor(kRunMs);
        // what the Frames field says beside what the stamps say
        state.counters["frames_field"] = std::atof(controlText(viewerPanel(*v, ViewerPanel::Parameters), 190).c_str());
        runCommand(*v, VC_STOP_FLIGHT);
        runMessageLoopFor(200);
        reportRate(state, *v, stampsSince(from));
    }
}

void BM_WindowRotate(benchmark::State& state)
{
    runMotion(state, [](ViewerState& v) { runCommand(v, VC_ROTATE); });
}

void BM_WindowSpin(benchmark::State& state)
{
    runMotion(state, [](ViewerState& v) {
        runCommand(v, VC_DEFAULT_EXTENT);  // facing the model, not away from it
        runMessageLoopFor(200);
        runCommand(v, VC_SPIN);
    });
}

void BM_WindowDriving(benchmark::State& state)
{
    runMotion(state, [](ViewerState& v) {
        runCommand(v, VC_DEFAULT_EXTENT);
        runMessageLoopFor(200);
        showViewerPanel(v, ViewerPanel::Driving);
        clickControl(viewerPanel(v, ViewerPanel::Driving), kDriveStart);
    });
}

// From each key press to its picture on the screen, less the redraw between them.
void BM_WindowKeyToPicture(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("no X display: run bench/window_rates.sh");
        return;
    }
    ViewerState* v = viewerFor(int(state.range(0)));
    for (auto _ : state) {
        runCommand(*v, VC_STOP_FLIGHT);
        runMessageLoopFor(200);
        size_t from = traceSize();
        for (int i = 0; i < kKeyPresses; ++i) {
            KeyStroke k;
            k.virtualKey = i % 2 ? VkLeft : VkRight;
            sendKeyToWindow(v->mainWindow, k);
            runMessageLoopFor(150);
        }
        std::vector<double> latency, beyond;
        double key = -1, redrawStart = -1, redraw = 0;
        for (const Stamp& s : stampsSince(from)) {
            if (s.what == "key") key = s.ms, redrawStart = -1;
            else if (s.what == "redraw" && key >= 0) redrawStart = s.ms;
            else if (s.what == "drawn" && redrawStart >= 0) redraw = s.ms - redrawStart;
            else if (s.what == "presented" && key >= 0 && redrawStart >= 0) {
                latency.push_back(s.ms - key);
                beyond.push_back(s.ms - key - redraw);
                key = -1;
            }
        }
        if (latency.empty()) {
            state.SkipWithError("no key reached the screen");
            break;
        }
        std::sort(latency.begin(), latency.end());
        std::sort(beyond.begin(), beyond.end());
        state.counters["key_to_picture_ms"] = latency[latency.size() / 2];
        state.counters["beyond_redraw_ms"] = beyond[beyond.size() / 2];
        state.counters["beyond_redraw_worst_ms"] = beyond.back();
    }
}

}  // namespace

BENCHMARK(BM_WindowRotate)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSpin)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDriving)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowKeyToPicture)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
