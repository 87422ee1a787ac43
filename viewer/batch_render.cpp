// scenorw --render MODEL --out FILE [--view FILE] [--set KEY=VALUE ...] [--size WxH] [--dpi N]
//                 [--format bmp|ras|png] [--time N]
#include "viewer/batch_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image_export.h"
#include "engine/palette.h"
#include "engine/perspective.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "platform/core/picture_file.h"
#include "viewer/view_file.h"
#include "viewer/viewer_messages.h"

namespace {

enum class ImageFormat { Bmp, Ras, Png };

struct RenderOptions {
    std::string model, out, view;
    std::vector<std::string> sets;
    int width = 800, height = 600;
    double dpi = 96;
    bool formatGiven = false;
    ImageFormat format = ImageFormat::Bmp;
    int timeRuns = 0;
};

constexpr int kMaxSide = 16384;  // larger pictures are refused rather than half-allocated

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
        } else if (strcmp(w, "--set") == 0) {
            if (!need("KEY=VALUE")) return false;
            o.sets.push_back(v);
        } else if (strcmp(w, "--size") == 0) {
            if (!need("WIDTHxHEIGHT")) return false;
            char tail = 0;
            if (sscanf(v, "%dx%d%c", &o.width, &o.height, &tail) != 2 || o.width < 1 || o.height < 1 ||
                o.width > kMaxSide || o.height > kMaxSide) {
                showError("--render: --size %s: expected WIDTHxHEIGHT, each 1 to %d", v, kMaxSide);
                return false;
            }
        } else if (strcmp(w, "--dpi") == 0) {
            if (!need("a number")) return false;
            char* end = nullptr;
            o.dpi = strtod(v, &end);
            if (end == v || *end || !(o.dpi >= 1 && o.dpi <= 100000)) {
                showError("--render: --dpi %s: expected a number from 1 to 100000", v);
                return false;
            }
        } else if (strcmp(w, "--format") == 0) {
            if (!need("bmp, ras or png")) return false;
            if (!parseFormat(v, o.format)) {
                showError("--render: --format %s: expected bmp, ras or png", v);
                return false;
            }
            o.formatGiven = true;
        } else if (strcmp(w, "--time") == 0) {
            if (!need("a count")) return false;
            char* end = nullptr;
            long n = strtol(v, &end, 10);
            if (end == v || *end || n < 1 || n > 100000) {
                showError("--render: --time %s: expected a count from 1 to 100000", v);
                return false;
            }
            o.timeRuns = int(n);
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
    if (o.model.empty() || o.out.empty()) {
        showError("usage: scenorw --render MODEL --out FILE [--view FILE] [--set KEY=VALUE ...] "
                  "[--size WxH] [--dpi N] [--format bmp|ras|png] [--time N]");
        return false;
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

}  // namespace

int runRenderBatch(int argc, char** argv)
{
    useViewerMessages();
    RenderOptions o;
    if (!parseOptions(argc, argv, o)) return 2;

    // start-up order with the default view on load: display defaults, load, default view
    ModelStore store;
    ViewSettings s;
    std::string logoFile, bitMapFile;
    applyDisplayDefaults(s, store);
    if (!LoadModel(store, s, o.model)) return 2;
    ResetView(s, store);

    ViewFileTarget target{s, logoFile, bitMapFile, store.offsetEast, store.offsetNorth};
    if (!o.view.empty() && !readViewFile(o.view, target)) {
        showFileError(o.view.c_str());
        return 2;
    }
    for (const std::string& kv : o.sets) {
        size_t eq = kv.find('=');
        std::string line = eq == std::string::npos ? kv : kv.substr(0, eq) + " " + kv.substr(eq + 1);
        if (eq == std::string::npos || eq == 0 || eq + 1 == kv.size() || line.size() > 79 ||
            !applyViewFileLine(line.c_str(), target)) {
            showError("--render: --set %s: expected KEY=VALUE with a single-view file key", kv.c_str());
            return 2;
        }
    }

    CheckReload(store, s);
    if (store.nViewTriangles < 1) BuildViewTriangles(store, s);
    Palette pal;
    BuildPalette(s, pal);
    ComputeBaseColours(store, s);
    ComputeShading(store, s, pal);

    ViewState view;
    view.metresPerPixelX = view.metresPerPixelY = 25.4e-3 / o.dpi;
    PerspectiveState ps;
    // the indexed files are drawn at the exported width, as the viewer's export redraws before saving
    int rounded = exportWidth(o.width);
    ps.clientWidth = o.format != ImageFormat::Png && rounded > 0 ? rounded : o.width;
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

    bool ok = o.format == ImageFormat::Png
                  ? savePng(ps.perspBitmap, o.out)
                  : exportImage(ps.perspBitmap, pal.entry, o.out, o.format == ImageFormat::Ras,
                                o.format == ImageFormat::Bmp);
    return ok ? 0 : 2;
}
