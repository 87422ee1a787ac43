// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --print MODEL --out F.pdf [--params FILE.uh] [--view FILE.uv] [--set KEY=VALUE ...]
//                [--page a4|a3|letter] [--legend] [--size WxH] [--mpp X,Y]
// The settings apply in the order of a start, as for --render; --size and --mpp give the
// window's picture whose proportions and screen size the page keeps (800x600 at 96 dpi).
#include "viewer/batch_print.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/furniture.h"
#include "engine/legend.h"
#include "engine/palette.h"
#include "engine/statistics.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "platform/core/pdf_file.h"
#include "viewer/batch_files.h"
#include "viewer/parameter_file.h"
#include "viewer/print_page.h"
#include "viewer/startup.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "engine/viewer_messages.h"

namespace {

constexpr int kPageDpi = 300;
constexpr int kMaxSide = 16384;
constexpr double kMinMpp = 1e-7, kMaxMpp = 0.1;

const char* const kUsage = "usage: scenorw --print MODEL --out F.pdf [--params FILE.uh] [--view FILE.uv] "
                           "[--set KEY=VALUE ...] [--page a4|a3|letter] [--legend] [--size WxH] [--mpp X,Y]";

struct PrintOptions {
    std::string model, out, view, params, page = "a4";
    std::vector<std::string> sets;
    bool legend = false;
    int width = 800, height = 600;
    double mppX = 25.4e-3 / 96, mppY = 25.4e-3 / 96;
};

// A whole number from 1 to max, all of the text.
bool wholeNumber(const std::string& t, int max, int& out)
{
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (!isdigit((unsigned char)c)) return false;
    long v = strtol(t.c_str(), nullptr, 10);
    if (v < 1 || v > max) return false;
    out = int(v);
    return true;
}

// A plain finite decimal number, all of the text (no hexadecimal, infinity or not-a-number).
bool decimal(const std::string& t, double& out)
{
    if (t.empty() || t.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
    char* end = nullptr;
    out = strtod(t.c_str(), &end);
    return end && !*end && std::isfinite(out);
}

bool parseSize(const std::string& v, int& w, int& h)
{
    const size_t x = v.find('x');
    return x != std::string::npos && wholeNumber(v.substr(0, x), kMaxSide, w) &&
           wholeNumber(v.substr(x + 1), kMaxSide, h);
}

bool parseMpp(const std::string& v, double& x, double& y)
{
    const size_t c = v.find(',');
    return c != std::string::npos && decimal(v.substr(0, c), x) && decimal(v.substr(c + 1), y) && x >= kMinMpp &&
           x <= kMaxMpp && y >= kMinMpp && y <= kMaxMpp;
}

// KEY=VALUE as the single-view line "KEY VALUE", the value checked by the key's kind.
bool setLine(const std::string& kv, std::string& line)
{
    const size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == kv.size()) return false;
    const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    double number;
    bool ok = false;
    switch (viewFileKeyKind(key.c_str())) {
    case ViewValueKind::None: break;
    case ViewValueKind::Flag: ok = value == "0" || value == "1"; break;
    case ViewValueKind::Real: ok = decimal(value, number); break;
    case ViewValueKind::Text:
        ok = value.find_first_of(" \t\r\n") == std::string::npos;
        break;
    }
    line = key + " " + value;
    return ok;
}

bool parseOptions(int argc, char** argv, PrintOptions& o)
{
    for (int i = 0; i < argc; ++i) {
        const std::string w = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string v = hasValue ? argv[i + 1] : "";
        auto need = [&](const char* what) {
            if (!hasValue) showError("--print: %s needs %s", w.c_str(), what);
            return hasValue;
        };
        if (w == "--legend") {
            o.legend = true;
            continue;
        }
        if (w == "--out" || w == "--view" || w == "--params" || w == "--set" || w == "--page" || w == "--size" ||
            w == "--mpp") {
            if (!need("a value")) return false;
            ++i;
            if (w == "--out") o.out = v;
            else if (w == "--view") o.view = v;
            else if (w == "--params") o.params = v;
            else if (w == "--set") o.sets.push_back(v);
            else if (w == "--page") {
                if (!paperSizeNamed(v)) {
                    showError("--print: --page %s: expected a4, a3 or letter", v.c_str());
                    return false;
                }
                o.page = v;
            } else if (w == "--size") {
                if (!parseSize(v, o.width, o.height)) {
                    showError("--print: --size %s: expected WIDTHxHEIGHT, each a whole number from 1 to %d", v.c_str(),
                              kMaxSide);
                    return false;
                }
            } else if (!parseMpp(v, o.mppX, o.mppY)) {
                showError("--print: --mpp %s: expected X,Y metres per pixel, each a number from %g to %g", v.c_str(),
                          kMinMpp, kMaxMpp);
                return false;
            }
            continue;
        }
        if (w.compare(0, 2, "--") == 0) {
            showError("--print: unknown option %s", w.c_str());
            return false;
        }
        if (!o.model.empty()) {
            showError("--print: unexpected word %s", w.c_str());
            return false;
        }
        o.model = w;
    }
    if (o.model.empty() || o.out.empty()) {
        showError("%s", kUsage);
        return false;
    }
    for (const std::string& kv : o.sets) {
        std::string line;
        if (!setLine(kv, line)) {
            showError("--print: --set %s: expected KEY=VALUE with a single-view file key and its value "
                      "(a flag 0 or 1, a number, or a text without blanks)",
                      kv.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int runPrintBatch(int argc, char** argv)
{
    useViewerMessages();
    PrintOptions o;
    if (!parseOptions(argc, argv, o)) return 2;
    ensureHeadlessGui();

    // the start's order: display defaults, the model, the parameter file, the view, the sets
    auto state = std::make_unique<ViewerState>();
    ModelStore& store = state->store;
    ViewSettings& s = state->settings;
    FurnitureTable& furniture = state->furniture;
    ModelStatistics& statistics = state->statistics;
    const BatchFiles batch{o.params, o.view, o.sets};
    if (!loadViewerModel(*state, o.model, batchRunFiles(batch, "--print"))) return 2;
    const Palette& pal = state->palette;
    ClearStatistics(statistics);
    ComputeStatistics(store, s, statistics);

    const PaperSize& paper = *paperSizeNamed(o.page);
    int pageWidth, pageHeight;
    paperPixels(paper, kPageDpi, pageWidth, pageHeight);
    // the page in whole millimetres, as a printer reports its size
    const int widthMm = int(pageWidth * 25.4 / kPageDpi), heightMm = int(pageHeight * 25.4 / kPageDpi);
    std::vector<FurnitureDrawOptions> objectOptions;
    furnitureDrawOptions(furniture, objectOptions);

    ViewState view;
    view.metresPerPixelX = o.mppX;
    view.metresPerPixelY = o.mppY;
    PerspectivePrint p{.store = store, .settings = s, .view = view, .palette = pal};
    p.furniture = objectOptions.data();
    p.nFurniture = int(objectOptions.size());
    p.clientWidth = o.width;
    p.clientHeight = o.height;
    p.flags = state->print;
    p.previousTriangleFileName = o.model;
    p.triangleFileName = o.model;
    p.makerLogoPath = programFilePath("ologo.bmp");
    p.userLogoPath = state->job.logoFile;
    p.when = time(nullptr);
    p.fontPixels = (12 * kPageDpi + 36) / 72;

    std::vector<Surface> pages(o.legend ? 2 : 1);
    for (Surface& page : pages)
        if (!resizeSurface(page, pageWidth, pageHeight)) {
            showError("--print: %s", "no memory for the page");
            return 2;
        } else {
            fillSurface(page, rgb(255, 255, 255));
        }
    PrintedPicture placed;
    if (!drawPerspectivePage(pages[0], widthMm, heightMm, p, placed)) {
        showError("--print: %s: nothing to print", o.model.c_str());
        return 2;
    }
    if (o.legend) DrawLegendPage(pages[1], widthMm, heightMm, {store, s, pal, statistics});
    std::vector<const Surface*> list;
    for (const Surface& page : pages) list.push_back(&page);
    if (!writePdfFile(o.out, paper, kPageDpi, list, "Scenor Perspective")) {
        showError("%s: cannot write the PDF file", o.out.c_str());
        return 2;
    }
    return 0;
}
