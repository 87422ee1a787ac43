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
#include "platform/core/picture_file.h"
#include "platform/core/env.h"
#include "viewer/flight_file.h"
#include "viewer/motion.h"
#include "viewer/batch_files.h"
#include "viewer/parameter_file.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "engine/viewer_messages.h"

namespace {

enum class ImageFormat { Bmp, Ras, Png };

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
constexpr double kMinDpi = 1, kMaxDpi = 100000;
// the metres per pixel of those resolutions, rounded outwards
constexpr double kMinMpp = 1e-7, kMaxMpp = 0.1;
constexpr int kMaxRuns = 100000;
constexpr int kMaxFps = 1000;

bool endsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower((unsigned char)s[s.size() - n + i]) != tail[i]) return false;
    return true;
}

bool parseFormat(const char* word, ImageFormat& f)
{
    if (strcmp(word, "bmp") == 0) f = ImageFormat::Bmp;
    else if (strcmp(word, "ras") == 0) f = ImageFormat::Ras;
    else if (strcmp(word, "png") == 0) f = ImageFormat::Png;
    else return false;
    return true;
}

// Decimal digits at p, as a whole number from min to max; p moves past them. No sign, no
// blanks: a number that does not fit is refused, never wrapped.
bool readWhole(const char*& p, long long min, long long max, long long& out)
{
    const char* start = p;
    long long n = 0;
    for (; isdigit((unsigned char)*p); ++p) {
        if (n > max) continue;  // already too large; keep the digits consumed
        n = n * 10 + (*p - '0');
    }
    out = n;
    return p != start && n >= min && n <= max;
}

// A plain decimal number at p (sign, digits, point, exponent; no hexadecimal, infinity or
// not-a-number), finite and from min to max; p moves past it.
bool readDecimal(const char*& p, double min, double max, double& out)
{
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (isdigit((unsigned char)*q)) ++q, digits = true;
    if (*q == '.')
        for (++q; isdigit((unsigned char)*q); ++q) digits = true;
    if (!digits) return false;
    if (*q == 'e' || *q == 'E') {
        const char* r = q + 1;
        if (*r == '+' || *r == '-') ++r;
        if (!isdigit((unsigned char)*r)) return false;
        while (isdigit((unsigned char)*r)) ++r;
        q = r;
    }
    out = strtod(std::string(p, q).c_str(), nullptr);
    p = q;
    return std::isfinite(out) && out >= min && out <= max;
}

bool parseSize(const char* v, int& width, int& height)
{
    long long w, h;
    const char* p = v;
    if (!readWhole(p, 1, kMaxSide, w) || *p++ != 'x' || !readWhole(p, 1, kMaxSide, h) || *p) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool parseMpp(const char* v, double& x, double& y)
{
    const char* p = v;
    return readDecimal(p, kMinMpp, kMaxMpp, x) && *p++ == ',' && readDecimal(p, kMinMpp, kMaxMpp, y) && !*p;
}

// --set KEY=VALUE as the single-view line "KEY VALUE": the key must be a view key and the value
// whole: a flag 0 or 1, a finite decimal number, or a text without blanks.
bool setLine(const std::string& kv, std::string& line)
{
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == kv.size()) return false;
    std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    const char* p = value.c_str();
    double number;
    bool ok = false;
    switch (viewFileKeyKind(key.c_str())) {
    case ViewValueKind::None: break;
    case ViewValueKind::Flag: ok = value == "0" || value == "1"; break;
    case ViewValueKind::Real: ok = readDecimal(p, -DBL_MAX, DBL_MAX, number) && !*p; break;
    case ViewValueKind::Text:
        ok = std::none_of(value.begin(), value.end(), [](char c) { return isspace((unsigned char)c); });
        break;
    }
    line = key + " " + value;
    return ok;
}

const char* const kUsage = "usage: scenorw --render MODEL --out FILE [--params FILE.uh] [--view FILE] "
                           "[--set KEY=VALUE ...] [--size WxH] [--dpi N | --mpp X,Y] [--format bmp|ras|png] "
                           "[--time N] [--flight F.hf1 --frames DIR [--fps N]]";

bool parseOptions(int argc, char** argv, RenderOptions& o)
{
    for (int i = 0; i < argc; ++i) {
        const char* w = argv[i];
        bool hasValue = i + 1 < argc;
        const char* v = hasValue ? argv[i + 1] : "";
        auto need = [&](const char* what) {
            if (!hasValue) showError("--render: %s needs %s", w, what);
            return hasValue;
        };
        if (strcmp(w, "--out") == 0) {
            if (!need("a file name")) return false;
            o.out = v;
        } else if (strcmp(w, "--view") == 0) {
            if (!need("a single-view file")) return false;
            o.view = v;
        } else if (strcmp(w, "--params") == 0) {
            if (!need("a parameter file")) return false;
            o.params = v;
        } else if (strcmp(w, "--set") == 0) {
            if (!need("KEY=VALUE")) return false;
            o.sets.push_back(v);
        } else if (strcmp(w, "--size") == 0) {
            if (!need("WIDTHxHEIGHT")) return false;
            if (!parseSize(v, o.width, o.height)) {
                showError("--render: --size %s: expected WIDTHxHEIGHT, each a whole number from 1 to %d", v,
                          kMaxSide);
                return false;
            }
        } else if (strcmp(w, "--dpi") == 0) {
            if (!need("a number")) return false;
            const char* p = v;
            if (!readDecimal(p, kMinDpi, kMaxDpi, o.dpi) || *p) {
                showError("--render: --dpi %s: expected a number from %g to %g", v, kMinDpi, kMaxDpi);
                return false;
            }
            o.dpiGiven = true;
        } else if (strcmp(w, "--mpp") == 0) {
            if (!need("X,Y")) return false;
            if (!parseMpp(v, o.mppX, o.mppY)) {
                showError("--render: --mpp %s: expected X,Y metres per pixel, each a number from %g to %g", v,
                          kMinMpp, kMaxMpp);
                return false;
            }
            o.mppGiven = true;
        } else if (strcmp(w, "--format") == 0) {
            if (!need("bmp, ras or png")) return false;
            if (!parseFormat(v, o.format)) {
                showError("--render: --format %s: expected bmp, ras or png", v);
                return false;
            }
            o.formatGiven = true;
        } else if (strcmp(w, "--time") == 0) {
            if (!need("a count")) return false;
            long long n;
            const char* p = v;
            if (!readWhole(p, 1, kMaxRuns, n) || *p) {
                showError("--render: --time %s: expected a count from 1 to %d", v, kMaxRuns);
                return false;
            }
            o.timeRuns = int(n);
        } else if (strcmp(w, "--flight") == 0) {
            if (!need("a flight file")) return false;
            o.flight = v;
        } else if (strcmp(w, "--frames") == 0) {
            if (!need("a folder")) return false;
            o.framesDir = v;
        } else if (strcmp(w, "--fps") == 0) {
            if (!need("a count")) return false;
            long long n;
            const char* p = v;
            if (!readWhole(p, 1, kMaxFps, n) || *p) {
                showError("--render: --fps %s: expected frames a second from 1 to %d", v, kMaxFps);
                return false;
            }
            o.fps = int(n);
            o.fpsGiven = true;
        } else if (strncmp(w, "--", 2) == 0) {
            showError("--render: unknown option %s", w);
            return false;
        } else if (o.model.empty()) {
            o.model = w;
            continue;
        } else {
            showError("--render: unexpected word %s", w);
            return false;
        }
        ++i;
    }
    if (o.flight.empty() != o.framesDir.empty()) {
        showError("--render: --flight and --frames go together: the flight file and the folder of its frames");
        return false;
    }
    if (o.fpsGiven && o.framesDir.empty()) {
        showError("--render: --fps counts the pictures of --frames: give --flight and --frames too");
        return false;
    }
    if (o.model.empty() || (o.out.empty() && o.framesDir.empty())) {
        showError("%s", kUsage);
        return false;
    }
    if (o.dpiGiven && o.mppGiven) {
        showError("--render: --dpi and --mpp both give the pixel size: use one");
        return false;
    }
    for (const std::string& kv : o.sets) {
        std::string line;
        if (!setLine(kv, line)) {
            showError("--render: --set %s: expected KEY=VALUE with a single-view file key and its value "
                      "(a flag 0 or 1, a number, or a text without blanks)",
                      kv.c_str());
            return false;
        }
    }
    if (!o.formatGiven) {
        if (endsWith(o.out, ".ras")) o.format = ImageFormat::Ras;
        else if (endsWith(o.out, ".png")) o.format = ImageFormat::Png;
    }
    return true;
}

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
    for (FlightRecord& w : wayPoints) {
        w.east -= v.store.offsetEast;
        w.north -= v.store.offsetNorth;
    }
    std::error_code error;
    std::filesystem::create_directories(o.framesDir, error);
    if (!std::filesystem::is_directory(o.framesDir, error)) {
        showError("--render: --frames %s: cannot make the folder", o.framesDir.c_str());
        return false;
    }
    const int64_t frames = int64_t(wayPoints.size() - 1) * o.fps + 1;
    Camera& cam = v.settings.camera;
    for (int64_t k = 0; k < frames; ++k) {
        // the last frame is the last way point itself, not a sum of steps
        FlightRecord f = k + 1 == frames ? wayPoints.back() : flightFrameAt(wayPoints, double(k) / o.fps);
        cam.eyeX = f.east;
        cam.eyeY = f.north;
        cam.eyeZ = f.level;
        cam.bear = f.bear;
        cam.pitch = f.pitch;
        if (!RedrawPerspective(v.persp, v.store, v.settings, v.view, v.palette, true)) return false;
        char name[32];
        snprintf(name, sizeof name, "frame%06lld.png", (long long)k);
        if (!savePng(v.persp.perspBitmap, joinPath(o.framesDir, name))) return false;
    }
    printf("%lld frames in %s\n", (long long)frames, o.framesDir.c_str());
    return true;
}

}  // namespace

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
    if (!loadViewerModel(*state, o.model, batchRunFiles(batch, "--render"))) return 2;
    Palette& pal = state->palette;

    ViewState& view = state->view;
    view.metresPerPixelX = o.mppGiven ? o.mppX : 25.4e-3 / o.dpi;
    view.metresPerPixelY = o.mppGiven ? o.mppY : 25.4e-3 / o.dpi;
    PerspectiveState& ps = state->persp;
    syncFurnitureOptions(*state);
    // the indexed files are drawn at the exported width, as the viewer's export redraws before saving
    int rounded = exportWidth(o.width);
    bool indexed = o.format != ImageFormat::Png && !o.out.empty();
    ps.clientWidth = indexed && rounded > 0 ? rounded : o.width;
    ps.clientHeight = o.height;
    if (!RedrawPerspective(ps, store, s, view, pal, true)) return 2;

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
    if (!o.framesDir.empty() && !renderFlightFrames(*state, o)) return 2;
    return 0;
}
