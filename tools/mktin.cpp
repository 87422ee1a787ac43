// SPDX-License-Identifier: GPL-3.0-or-later
// mktin: writes terrain models for tests, demos and benchmarks.
#include "tools/terrain_gen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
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

int fail(const std::string& text)
{
    fprintf(stderr, "mktin: %s\n", text.c_str());
    return 2;
}

bool parseInt(const char* s, int& out)
{
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    out = int(v);
    return true;
}

bool parseDouble(const char* s, double& out)
{
    char* end = nullptr;
    out = strtod(s, &end);
    return end != s && *end == '\0';
}
}

int main(int argc, char** argv)
{
    TerrainRequest req;
    std::string base, csv, formats, run = "1";
    for (int a = 1; a < argc; ++a) {
        std::string opt = argv[a];
        if (opt == "--help" || opt == "-h") {
            fputs(USAGE, stdout);
            return 0;
        }
        if (opt.rfind("--", 0) == 0) {
            if (a + 1 >= argc) return fail(opt + " needs a value (see --help)");
            const char* value = argv[++a];
            bool ok = true;
            if (opt == "--size") {
                ok = sscanf(value, "%dx%d", &req.columns, &req.rows) == 2;
            } else if (opt == "--spacing") {
                ok = parseDouble(value, req.spacing) && req.spacing > 0;
            } else if (opt == "--origin") {
                ok = sscanf(value, "%lf,%lf", &req.originEast, &req.originNorth) == 2;
            } else if (opt == "--csv") {
                csv = value;
            } else if (opt == "--formats") {
                formats = std::string(",") + value + ",";
            } else if (opt == "--run") {
                run = value;
                ok = run.size() == 1 && run != "/";
            } else if (opt == "--break-column" || opt == "--break-row") {
                int k = 0;
                ok = parseInt(value, k) && k >= 0;
                (opt == "--break-column" ? req.breakColumns : req.breakRows).push_back(k);
            } else if (opt == "--layers") {
                ok = parseDouble(value, req.layerBand) && req.layerBand > 0;
            } else if (opt == "--inactive") {
                ok = parseInt(value, req.inactiveEvery) && req.inactiveEvery > 0;
            } else {
                return fail("unknown option " + opt + " (see --help)");
            }
            if (!ok) return fail("bad value for " + opt + ": " + value);
            continue;
        }
        if (!base.empty()) return fail("one BASE name only (see --help)");
        base = opt;
    }
    if (base.empty()) return fail("no BASE name given (see --help)");
    std::string error;
    if (!csv.empty() && !readHeightsCsv(csv, req, error)) return fail(error);
    TerrainGrid grid;
    if (!makeTerrain(req, grid, error)) return fail(error);

    bool chosen = !formats.empty();
    auto wanted = [&](const char* f) { return !chosen || formats.find(std::string(",") + f + ",") != std::string::npos; };
    if (chosen && !wanted("ut") && !wanted("cm") && !wanted("dtm")) return fail("--formats names none of ut, cm, dtm");
    std::string why;
    bool textFits = fitsTextFormat(grid, why);
    if (chosen && !textFits && (wanted("cm") || wanted("dtm"))) return fail(why);
    if (!chosen && !textFits) fprintf(stderr, "mktin: binary pair only: %s\n", why.c_str());

    if (wanted("ut") && !writeBinaryPair(grid, req, base + ".ut" + run, error)) return fail(error);
    if (textFits && wanted("cm") && !writeCmModel(grid, base + ".cm" + run, error)) return fail(error);
    if (textFits && wanted("dtm") && !writeDtmModel(grid, base + ".dtm", error)) return fail(error);
    printf("%s: %lld points, %lld triangles\n", base.c_str(), (long long)terrainPointCount(grid),
           (long long)terrainTriangleCount(grid));
    return 0;
}
