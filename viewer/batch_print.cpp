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
#include "platform/core/options.h"
#include "platform/core/pdf_file.h"
#include "viewer/batch_files.h"
#include "viewer/parameter_file.h"
#include "viewer/print_page.h"
#include "viewer/startup.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"
#include "engine/viewer_messages.h"
#include "model/job_files.h"

namespace {

// Prints a model's perspective, and on request its legend, into a PDF file. parseOptions fills a
// PrintOptions and refuses bad words before anything is loaded; runPrintBatch then loads the model
// with its job files, computes the statistics, draws each page into a 300 dpi surface and hands
// the surfaces to the PDF writer. The window size and metres per pixel only describe the picture
// to be placed; the paper alone sets the size of the surfaces.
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
    // An inch is 25.4e-3 m, so 96 pixels to the inch make about 0.000265 m per pixel.
    double mppX = 25.4e-3 / 96, mppY = 25.4e-3 / 96;
};

bool parseOptions(int argc, char** argv, PrintOptions& o)
{
    const OptionWording wording{"--print: ", ""};
    // Builds the action for an option that takes any text. The inner lambda refers to the option
    // field itself, so o must outlive the rules; the comma expression stores the word and then
    // yields true, which accepts it.
    auto text = [](std::string& to) { return [&to](const char* v) { return to = v, true; }; };
    char sizes[64], mpps[96];
    snprintf(sizes, sizeof sizes, "WIDTHxHEIGHT, each a whole number from 1 to %d", kMaxSide);
    snprintf(mpps, sizeof mpps, "X,Y metres per pixel, each a number from %g to %g", kMinMpp, kMaxMpp);
    const std::vector<OptionRule> rules = {
        {"--legend", nullptr, "", [&](const char*) { return o.legend = true; }},
        {"--out", "a value", "", text(o.out)},
        {"--view", "a value", "", text(o.view)},
        {"--params", "a value", "", text(o.params)},
        {"--set", "a value", "", [&](const char* v) { return o.sets.push_back(v), true; }},
        {"--page", "a value", "a4, a3 or letter", [&](const char* v) { return paperSizeNamed(v) && (o.page = v, true); }},
        {"--size", "a value", sizes, [&](const char* v) { return parseSize(v, 1, kMaxSide, o.width, o.height); }},
        {"--mpp", "a value", mpps, [&](const char* v) { return parseDecimalPair(v, kMinMpp, kMaxMpp, o.mppX, o.mppY); }},
    };
    std::vector<std::string> words;
    std::string error;
    if (!parseOptionWords(argc, argv, rules, wording, words, error)) {
        showError("%s", error.c_str());
        return false;
    }
    // The one word allowed outside the options is the model, so a second one is an error rather
    // than a replacement.
    if (words.size() > 1) {
        showError("%s", unexpectedWord(wording, words[1].c_str()).c_str());
        return false;
    }
    if (!words.empty()) o.model = words[0];
    if (o.model.empty() || o.out.empty()) {
        showError("%s", kUsage);
        return false;
    }
    // Checked last, once the command line is otherwise complete, and still before the model is
    // loaded.
    if (!checkBatchSets("--print", o.sets)) return false;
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
    // Holds references into o, not copies, so o has to stay alive and unchanged until the load has
    // used the job files.
    const BatchFiles batch{o.params, o.view, o.sets};
    if (!loadViewerModel(*state, withLowerCaseName(o.model), batchRunFiles(batch, "--print"))) return 2;
    const Palette& pal = state->palette;
    ClearStatistics(statistics);
    ComputeStatistics(store, s, statistics);

    // A page name from the command line was stored only after paperSizeNamed had found it, so the
    // same lookup gives a paper here.
    const PaperSize& paper = *paperSizeNamed(o.page);
    int pageWidth, pageHeight;
    paperPixels(paper, kPageDpi, pageWidth, pageHeight);
    // the page in whole millimetres, as a printer reports its size
    const int widthMm = int(pageWidth * 25.4 / kPageDpi), heightMm = int(pageHeight * 25.4 / kPageDpi);
    // The print job below points into this vector, so it must not grow or go out of scope before
    // the page is drawn.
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
    // Twelve points at 72 to the inch, in page pixels; the 36 is half the divisor and rounds to
    // nearest: (12 * 300 + 36) / 72 = 50.
    p.fontPixels = (12 * kPageDpi + 36) / 72;

    // The perspective is page 0 and the legend, if asked for, page 1. Both surfaces are made and
    // whitened before any drawing, so lack of memory ends the run with no PDF written.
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
    // The list points at the elements of pages, which must not be resized from here until the file
    // is written.
    std::vector<const Surface*> list;
    for (const Surface& page : pages) list.push_back(&page);
    if (!writePdfFile(o.out, paper, kPageDpi, list, "Scenor Perspective")) {
        showError("%s: cannot write the PDF file", o.out.c_str());
        return 2;
    }
    return 0;
}
