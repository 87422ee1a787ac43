// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --render MODEL --out FILE [--params FILE.uh] [--view FILE] [--set KEY=VALUE ...]
//                 [--size WxH] [--dpi N | --mpp X,Y] [--format bmp|ras|png] [--time N]
//                 [--flight F.hf1 --frames DIR [--fps N]]
// Settings apply in the order of a start: defaults, the model, the parameter file, the view
// file, then each --set. Every number is read whole and range-checked.
#include "viewer/batch_render.h"

#include <algorithm>
#include <memory>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/furniture.h"
#include "engine/image_export.h"
#include "engine/palette.h"
#include "engine/perspective.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "platform/core/options.h"
#include "platform/core/picture_file.h"
#include "platform/core/env.h"
#include "viewer/flight_file.h"
#include "viewer/motion.h"
#include "viewer/batch_files.h"
#include "viewer/parameter_file.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "engine/viewer_messages.h"
#include "model/job_files.h"

namespace {

// Renders a model's perspective to a picture file, to a series of flight frames, or to both, and
// can time the drawing. parseOptions settles every choice and refuses combinations that conflict
// before runRenderBatch loads the model with its job files. One ViewerState then carries the
// camera, the pixel size and the perspective bitmap through all the steps: a first drawing, the
// timing runs, the single picture, and last the flight, which moves the camera and redraws the
// same bitmap for each frame.
enum class ImageFormat { Bmp, Ras, Png };

// What the command line asked for. The ...Given flags record that an option was present, which the
// values alone cannot show: --dpi 96 equals the default but still conflicts with --mpp.
struct RenderOptions {
    std::string model, out, view, params;
    std::vector<std::string> sets;
    int width = 800, height = 600;
    double dpi = 96;
    bool dpiGiven = false, mppGiven = false;
    double mppX = 0, mppY = 0;  // metres per pixel, from --mpp
    bool formatGiven = false;
    ImageFormat format = ImageFormat::Bmp;
    int timeRuns = 0;
    std::string flight, framesDir;  // --flight, --frames: the flight as numbered pictures
    int fps = 25;
    bool fpsGiven = false;
};

constexpr int kMaxSide = 16384;  // larger pictures are refused rather than half-allocated
// At 1 dpi a pixel is 0.0254 m and at 100000 dpi 2.54e-7 m, so both limits fall inside the --mpp
// range below.
constexpr double kMinDpi = 1, kMaxDpi = 100000;
// the metres per pixel of those resolutions, rounded outwards
constexpr double kMinMpp = 1e-7, kMaxMpp = 0.1;
constexpr int kMaxRuns = 100000;
constexpr int kMaxFps = 1000;

// Compares the end of s without regard to case, so "A.PNG" matches ".png". Only s is lowered: the
// tail must be given in lower case.
bool endsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower((unsigned char)s[s.size() - n + i]) != tail[i]) return false;
    return true;
}

// Matches lower-case names exactly; an unknown word returns false and leaves f as it was.
bool parseFormat(const char* word, ImageFormat& f)
{
    if (strcmp(word, "bmp") == 0) f = ImageFormat::Bmp;
    else if (strcmp(word, "ras") == 0) f = ImageFormat::Ras;
    else if (strcmp(word, "png") == 0) f = ImageFormat::Png;
    else return false;
    return true;
}

const char* const kUsage = "usage: scenorw --render MODEL --out FILE [--params FILE.uh] [--view FILE] "
                           "[--set KEY=VALUE ...] [--size WxH] [--dpi N | --mpp X,Y] [--format bmp|ras|png] "
                           "[--time N] [--flight F.hf1 --frames DIR [--fps N]]";

bool parseOptions(int argc, char** argv, RenderOptions& o)
{
    auto text = [](std::string& to) { return [&to](const char* v) { return to = v, true; }; };
    char sizes[64], dpis[64], mpps[96], runs[64], fpss[64];
    snprintf(sizes, sizeof sizes, "WIDTHxHEIGHT, each a whole number from 1 to %d", kMaxSide);
    snprintf(dpis, sizeof dpis, "a number from %g to %g", kMinDpi, kMaxDpi);
    snprintf(mpps, sizeof mpps, "X,Y metres per pixel, each a number from %g to %g", kMinMpp, kMaxMpp);
    snprintf(runs, sizeof runs, "a count from 1 to %d", kMaxRuns);
    snprintf(fpss, sizeof fpss, "frames a second from 1 to %d", kMaxFps);
    // Makes the action for a whole number from 1 to max. The limit and the flag pointer are copied
    // into the action, the destination is held by reference; a refused word changes neither
    // destination nor flag. The cast to int cannot lose anything, since max is itself an int.
    auto count = [](int max, int& to, bool* given = nullptr) {
        return [max, &to, given](const char* v) {
            long long n;
            if (!parseWhole(v, 1, max, n)) return false;
            to = int(n);
            if (given) *given = true;
            return true;
        };
    };
    const std::vector<OptionRule> rules = {
        {"--out", "a file name", "", text(o.out)},
        {"--view", "a single-view file", "", text(o.view)},
        {"--params", "a parameter file", "", text(o.params)},
        {"--set", "KEY=VALUE", "", [&](const char* v) { return o.sets.push_back(v), true; }},
        {"--size", "WIDTHxHEIGHT", sizes, [&](const char* v) { return parseSize(v, 1, kMaxSide, o.width, o.height); }},
        {"--dpi", "a number", dpis,
         [&](const char* v) { return o.dpiGiven = parseDecimal(v, kMinDpi, kMaxDpi, o.dpi); }},
        {"--mpp", "X,Y", mpps,
         [&](const char* v) { return o.mppGiven = parseDecimalPair(v, kMinMpp, kMaxMpp, o.mppX, o.mppY); }},
        {"--format", "bmp, ras or png", "bmp, ras or png",
         [&](const char* v) { return o.formatGiven = parseFormat(v, o.format); }},
        {"--time", "a count", runs, count(kMaxRuns, o.timeRuns)},
        {"--flight", "a flight file", "", text(o.flight)},
        {"--frames", "a folder", "", text(o.framesDir)},
        {"--fps", "a count", fpss, count(kMaxFps, o.fps, &o.fpsGiven)},
    };
    std::vector<std::string> words;
    std::string error;
    if (!parseOptionWords(argc, argv, rules, {"--render: ", ""}, words, error)) {
        showError("%s", error.c_str());
        return false;
    }
    if (words.size() > 1) {
        showError("%s", unexpectedWord({"--render: ", ""}, words[1].c_str()).c_str());
        return false;
    }
    if (!words.empty()) o.model = words[0];
    // True when exactly one of the two is empty, that is when one option came without the other.
    if (o.flight.empty() != o.framesDir.empty()) {
        showError("--render: --flight and --frames go together: the flight file and the folder of its frames");
        return false;
    }
    if (o.fpsGiven && o.framesDir.empty()) {
        showError("--render: --fps counts the pictures of --frames: give --flight and --frames too");
        return false;
    }
    // A flight run needs no --out, since its pictures go to the frames folder; without a flight,
    // --out is required.
    if (o.model.empty() || (o.out.empty() && o.framesDir.empty())) {
        showError("%s", kUsage);
        return false;
    }
    if (o.dpiGiven && o.mppGiven) {
        showError("--render: --dpi and --mpp both give the pixel size: use one");
        return false;
    }
    if (!checkBatchSets("--render", o.sets)) return false;
    // An explicit --format wins over the file name. Otherwise .ras and .png choose their formats
    // and any other ending keeps the default, BMP.
    if (!o.formatGiven) {
        if (endsWith(o.out, ".ras")) o.format = ImageFormat::Ras;
        else if (endsWith(o.out, ".png")) o.format = ImageFormat::Png;
    }
    return true;
}

// Takes the vector by value because sorting reorders it. An even count averages the middle two: 4,
// 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. An empty vector gives 0.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// PNG of the picture at its full width in true colour; false (with an error message) on failure.
bool savePng(const Surface& picture, const std::string& path)
{
    if (picture.width <= 0 || picture.height <= 0) {
        showError("%s: the picture is empty", path.c_str());
        return false;
    }
    if (!writePng(picture, path)) {
        showError("%s: cannot write the PNG file", path.c_str());
        return false;
    }
    return true;
}

// The flight as PNG pictures DIR/frame000000.png on, `fps` a second of flight: the eye along
// the way points as the viewer plays them, the last picture at the last way point.
bool renderFlightFrames(ViewerState& v, const RenderOptions& o)
{
    std::vector<FlightRecord> wayPoints;
    if (!readFlightFile(o.flight, wayPoints)) return false;
    // The flight file holds real coordinates while the camera works in the store's, so the model
    // offset comes off east and north; the level has none.
    for (FlightRecord& w : wayPoints) {
        w.east -= v.store.offsetEast;
        w.north -= v.store.offsetNorth;
    }
    std::error_code error;
    std::filesystem::create_directories(o.framesDir, error);
    // The folder itself is tested, not the result of the call above, because create_directories
    // also returns false when the folder already exists. The error_code forms report failure
    // without throwing.
    if (!std::filesystem::is_directory(o.framesDir, error)) {
        showError("--render: --frames %s: cannot make the folder", o.framesDir.c_str());
        return false;
    }
    // Each stretch between way points takes fps frames, and one more shows the final point: 3 way
    // points at 25 give 2 * 25 + 1 = 51 frames, numbered 0 to 50. The 64-bit product keeps long
    // flights from overflowing an int.
    const int64_t frames = int64_t(wayPoints.size() - 1) * o.fps + 1;
    Camera& cam = v.settings.camera;
    for (int64_t k = 0; k < frames; ++k) {
        // the last frame is the last way point itself, not a sum of steps
        FlightRecord f = k + 1 == frames ? wayPoints.back() : flightFrameAt(wayPoints, double(k) / o.fps);
        // Overwrites the camera in the shared settings and does not restore it, so whatever needs
        // the view from the job files must be drawn earlier.
        cam.eyeX = f.east;
        cam.eyeY = f.north;
        cam.eyeZ = f.level;
        cam.bear = f.bear;
        cam.pitch = f.pitch;
        if (!RedrawPerspective(v.persp, v.store, v.settings, v.view, v.palette, true)) return false;
        // Six digits with leading zeros keep the names in playing order when sorted as text, up to
        // frame 999999. Longer numbers simply widen the name, and 32 bytes hold even the largest
        // 64-bit one.
        char name[32];
        snprintf(name, sizeof name, "frame%06lld.png", (long long)k);
        if (!savePng(v.persp.perspBitmap, joinPath(o.framesDir, name))) return false;
    }
    printf("%lld frames in %s\n", (long long)frames, o.framesDir.c_str());
    return true;
}

}  // namespace

// Returns 0 when everything asked for was written, or 2 at the first step that fails; files
// finished before that step stay on disk.
int runRenderBatch(int argc, char** argv)
{
    useViewerMessages();
    RenderOptions o;
    if (!parseOptions(argc, argv, o)) return 2;

    // start-up order with the default view on load: display defaults, load, default view
    auto state = std::make_unique<ViewerState>();
    ModelStore& store = state->store;
    ViewSettings& s = state->settings;
    const BatchFiles batch{o.params, o.view, o.sets};
    if (!loadViewerModel(*state, withLowerCaseName(o.model), batchRunFiles(batch, "--render"))) return 2;
    Palette& pal = state->palette;

    ViewState& view = state->view;
    // Pixel size comes from --mpp if given, else from the resolution: 0.0254 m divided by 254 dpi
    // is 0.0001 m per pixel. Without either option the default of 96 dpi applies.
    view.metresPerPixelX = o.mppGiven ? o.mppX : 25.4e-3 / o.dpi;
    view.metresPerPixelY = o.mppGiven ? o.mppY : 25.4e-3 / o.dpi;
    PerspectiveState& ps = state->persp;
    syncFurnitureOptions(*state);
    // the indexed files are drawn at the exported width, as the viewer's export redraws before saving
    int rounded = exportWidth(o.width);
    // Only a BMP or RAS written to --out needs the export width. PNG output, and a run that makes
    // only flight frames, keeps the width asked for.
    bool indexed = o.format != ImageFormat::Png && !o.out.empty();
    ps.clientWidth = indexed && rounded > 0 ? rounded : o.width;
    ps.clientHeight = o.height;
    // This first drawing fills the bitmap saved below and comes before the timing loop, so its
    // cost is not among the measured runs.
    if (!RedrawPerspective(ps, store, s, view, pal, true)) return 2;

    // Each run redraws the same view and keeps its two times; the median keeps a few slow runs
    // from distorting the figure as they would a mean. The visible count printed is that of the
    // last run.
    if (o.timeRuns > 0) {
        std::vector<double> makeView, drawAll;
        for (int i = 0; i < o.timeRuns; ++i) {
            if (!RedrawPerspective(ps, store, s, view, pal, true)) return 2;
            makeView.push_back(ps.lastMakeViewMs);
            drawAll.push_back(ps.lastDrawAllMs);
        }
        printf("MakeView %.3f ms  DrawAll %.3f ms  (median of %d, %d of %d triangles visible)\n", median(makeView),
               median(drawAll), o.timeRuns, view.nVisible, store.nViewTriangles);
    }

    if (!o.out.empty()) {
        bool ok = o.format == ImageFormat::Png
                      ? savePng(ps.perspBitmap, o.out)
                      : exportImage(ps.perspBitmap, pal.entry, o.out, o.format == ImageFormat::Ras,
                                    o.format == ImageFormat::Bmp);
        if (!ok) return 2;
    }
    // Comes after the single picture is saved, because the frames replace both the camera and the
    // bitmap that picture is taken from.
    if (!o.framesDir.empty() && !renderFlightFrames(*state, o)) return 2;
    return 0;
}
