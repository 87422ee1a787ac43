// SPDX-License-Identifier: GPL-3.0-or-later
// mktin: writes terrain models for tests, demos and benchmarks.
#include "tools/terrain_gen.h"

#include "platform/core/options.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Turns command-line options into a TerrainRequest, has makeTerrain build the grid from it and
// writes that grid as a binary pair, a CM text model and a DTM text model, or those of them that
// were asked for. The order in main matters: all options are parsed first, then a CSV may replace
// the size, then the grid is built, and whether the text formats can hold it is settled before the
// first file is opened. Errors leave through fail(), which gives status 2.
const char* const USAGE =
    "Usage: mktin [options] BASE\n"
    "Writes one terrain model in up to three formats:\n"
    "  BASE.ut<run> + BASE.up<run>  binary triangle and points files\n"
    "  BASE.cm<run>                 CM text model\n"
    "  BASE.dtm                     DTM text model\n"
    "The terrain is a regular grid, two triangles per cell, corners anticlockwise, neighbours filled in,\n"
    "drawn-edge flag 4 on every edge. Coordinates are kept to centimetres so all formats hold the same\n"
    "numbers.\n"
    "\n"
    "Options:\n"
    "  --size COLSxROWS     grid points east x north (default 60x60; 2..20000 each)\n"
    "  --spacing METRES     distance between grid points (default 5)\n"
    "  --origin EAST,NORTH  real coordinates of the south-west point (default 2345000,6789000)\n"
    "  --csv FILE           heights from a CSV grid instead of the generated surface: one row of\n"
    "                       comma-separated levels per line, the first line the northern row; sets the size\n"
    "  --formats LIST       comma-separated ut, cm, dtm (default: all that can hold the model)\n"
    "  --run C              run character of the binary and CM names (default 1)\n"
    "  --break-column K     grid column K (0-based from the west) becomes a breakline; repeatable\n"
    "  --break-row K        grid row K (0-based from the south) becomes a breakline; repeatable\n"
    "  --layers BAND        layer of each triangle: its mean level above the lowest, in bands of BAND metres\n"
    "  --inactive N         every N-th triangle is inactive\n"
    "  --help               this text\n"
    "\n"
    "The generated surface has two hills, rolling ground, a north-south ridge, an east-west valley and a\n"
    "flat plateau. Records 0..2 of the points file are reserved and written as zeros.\n"
    "Breaklines, layers and inactive triangles exist in the binary pair only: the text formats make every\n"
    "triangle active with plain edges. The text formats hold at most 99999 points (5-column corner\n"
    "fields); the DTM fields hold absolute coordinates up to 21474836.47.\n"
    "Exit status: 0 written, 2 bad options or a write failure.\n";

// Returns the exit status so that main can report and leave in one statement.
int fail(const std::string& text)
{
    fprintf(stderr, "mktin: %s\n", text.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    TerrainRequest req;
    std::string base, csv, formats, run = "1";
    bool help = false;
    // Builds a parser for an int option. The returned lambda runs after this call has ended, so it
    // holds low by value, while to refers to a field of req, which lives until main returns. The
    // upper limit of 1000000000 keeps the cast to int in range.
    auto whole = [](long long low, int& to) {
        return [low, &to](const char* v) {
            long long n;
            return parseWhole(v, low, 1000000000LL, n) && (to = int(n), true);
        };
    };
    // The added test refuses zero, which the range passed to parseDecimal starts at.
    auto positive = [](double& to) {
        return [&to](const char* v) { return parseDecimal(v, 0, DBL_MAX, to) && to > 0; };
    };
    // Appends instead of assigning, which makes the option repeatable: --break-row 3 --break-row 7
    // leaves {3, 7}. The grid size may still change at this point, so K is not compared with it; a
    // K beyond the last grid line matches no edge in terrainTriangle.
    auto line = [&](std::vector<int>& to) {
        return [&to](const char* v) {
            long long n;
            return parseWhole(v, 0, 1000000000LL, n) && (to.push_back(int(n)), true);
        };
    };
    // A parser answers false to refuse its value; those that accept any text end in true. The
    // --formats list is stored with a comma at each end, so ut,cm becomes ,ut,cm, and wanted() can
    // search for whole names.
    const std::vector<OptionRule> rules = {
        {"--help", nullptr, "", [&](const char*) { return help = true; }, 1, true},
        {"--size", "COLSxROWS", "COLSxROWS, each a whole number from 2 to 20000",
         [&](const char* v) { return parseSize(v, 2, 20000, req.columns, req.rows); }},
        {"--spacing", "METRES", "a number above 0", positive(req.spacing)},
        {"--origin", "EAST,NORTH", "EAST,NORTH, each a number",
         [&](const char* v) { return parseDecimalPair(v, -DBL_MAX, DBL_MAX, req.originEast, req.originNorth); }},
        {"--csv", "FILE", "", [&](const char* v) { return csv = v, true; }},
        {"--formats", "LIST", "", [&](const char* v) { return formats = std::string(",") + v + ",", true; }},
        {"--run", "C", "one character other than /",
         [&](const char* v) { return run = v, run.size() == 1 && run != "/"; }},
        {"--break-column", "K", "a grid column from 0", line(req.breakColumns)},
        {"--break-row", "K", "a grid row from 0", line(req.breakRows)},
        {"--layers", "BAND", "a number above 0", positive(req.layerBand)},
        {"--inactive", "N", "a whole number from 1", whole(1, req.inactiveEvery)},
    };
    // "-h" is the short form of --help
    std::vector<char*> words(argv + 1, argv + argc);
    // Only the pointers in this copy are changed, argv stays as it was. The cast is needed because
    // the words are char*; the literal must not be written to.
    for (char*& w : words)
        if (strcmp(w, "-h") == 0) w = const_cast<char*>("--help");
    std::vector<std::string> names;
    std::string error;
    if (!parseOptionWords(int(words.size()), words.data(), rules, {"", "(try --help)"}, names, error))
        return fail(error);
    // Comes before the name checks so that --help works without a BASE.
    if (help) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (names.size() > 1) return fail("one BASE name only (try --help)");
    if (!names.empty()) base = names[0];
    // Also catches a BASE given as an empty word.
    if (base.empty()) return fail("no BASE name given (try --help)");
    // Runs after all options are parsed, so the CSV's size wins over --size wherever that stood on
    // the command line.
    if (!csv.empty() && !readHeightsCsv(csv, req, error)) return fail(error);
    TerrainGrid grid;
    if (!makeTerrain(req, grid, error)) return fail(error);

    bool chosen = !formats.empty();
    // Without --formats every format is wanted. With it the commas prevent partial matches: a list
    // of xcm does not select cm.
    auto wanted = [&](const char* f) { return !chosen || formats.find(std::string(",") + f + ",") != std::string::npos; };
    if (chosen && !wanted("ut") && !wanted("cm") && !wanted("dtm")) return fail("--formats names none of ut, cm, dtm");
    std::string why;
    // A 400 x 300 grid has 120000 points, over the text limit of 99999. If cm or dtm was named,
    // that is an error and no file is written; with no --formats the run goes on with the binary
    // pair and says so on stderr.
    bool textFits = fitsTextFormat(grid, why);
    if (chosen && !textFits && (wanted("cm") || wanted("dtm"))) return fail(why);
    if (!chosen && !textFits) fprintf(stderr, "mktin: binary pair only: %s\n", why.c_str());

    if (wanted("ut") && !writeBinaryPair(grid, req, base + ".ut" + run, error)) return fail(error);
    if (textFits && wanted("cm") && !writeCmModel(grid, base + ".cm" + run, error)) return fail(error);
    if (textFits && wanted("dtm") && !writeDtmModel(grid, base + ".dtm", error)) return fail(error);
    // Counts the model's own points, without the three reserved records: the default 60 x 60 grid
    // gives 3600 points and 6962 triangles.
    printf("%s: %lld points, %lld triangles\n", base.c_str(), (long long)terrainPointCount(grid),
           (long long)terrainTriangleCount(grid));
    return 0;
}
