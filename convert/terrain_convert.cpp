// SPDX-License-Identifier: GPL-3.0-or-later
// terrain-convert: real terrain data into job models, and job models out to other programs.
#include "convert/conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// Runs one conversion or one description from the command line. main first sorts the words into
// ConvertOptions and a list of files, then hands them to describeFile or convertFile, so a
// malformed option ends the program before either is called. convertFile reports back through
// onStage and onAdvance, which share one TerminalProgress behind a void pointer. Messages and
// progress go to standard error; help, version and the description go to standard output.
const char* const kVersion = "terrain-convert 3.1.0";

const char* const kHelp =
    "usage: terrain-convert SOURCE TARGET [options]\n"
    "       terrain-convert --info FILE [--crs EPSG:N] [--surface NAME] [--columns LIST]\n"
    "       terrain-convert --help | --version\n"
    "\n"
    "The formats follow the file names.\n"
    "Sources: elevation grids GDAL reads (GeoTIFF, ASCII grid, ...); surveyed points (.csv, .txt, .xyz,\n"
    "  .pts: east, north, level and an optional code per line); LandXML surfaces (.xml); OBJ and PLY\n"
    "  meshes; job models (NAME.ut1 with NAME.up1).\n"
    "Targets: a job model NAME.ut1 (with NAME.up1, and NAME.prj holding the coordinate system);\n"
    "  LandXML (.xml), OBJ (.obj), PLY (.ply), binary glTF (.glb), a GeoTIFF grid (.tif), points (.csv).\n"
    "\n"
    "  --crs EPSG:N        the system of the model: a grid is reprojected to it (a geographic grid\n"
    "                      goes to the UTM zone of its centre without it); points are taken to be in it\n"
    "  --max-error E       a grid becomes a simplified model: every cell centre within E metres\n"
    "  --columns LIST      the columns of a point file, such as id,e,n,z,code (e, n, z, code, id or -)\n"
    "  --breaklines FILE   breaklines for points: any line layer GDAL reads (DXF, GeoPackage,\n"
    "                      shapefile, GeoJSON) or a CSV of line id, east, north, level\n"
    "  --boundary FILE     the outline of the points' model: a polygon file or a CSV of east, north\n"
    "  --max-edge L        without a boundary: outer triangles with an outer edge over L are trimmed\n"
    "  --merge D           points closer than D in plan are merged (and counted)\n"
    "  --surface NAME      the LandXML surface to take (the first one without it)\n"
    "  --cell C            the cell size of a GeoTIFF written (about one cell per point without it)\n"
    "  --quiet             no progress on standard error\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "\n"
    "Exit status: 0 done, 2 refused (the message names the file, the line or record and why).\n"
    "A refused conversion leaves no partial file: everything is written beside the target and\n"
    "renamed into place.\n";

// Hands back the exit status as well, so main can leave with a single return statement.
int refuse(const std::string& text)
{
    fprintf(stderr, "terrain-convert: %s\n", text.c_str());
    return 2;
}

// A bar on a terminal, a line per stage otherwise.
struct TerminalProgress {
    bool bar = false, quiet = false;
    std::string stage = "starting";
    // -1 is no percentage, so the first call draws the bar even at 0.
    int shown = -1;
};

void onStage(void* context, const char* name)
{
    auto& p = *static_cast<TerminalProgress*>(context);
    if (p.quiet) return;
    // With a bar the name is just stored here; onAdvance prints it at the next change of percent.
    p.stage = name;
    if (!p.bar) fprintf(stderr, "terrain-convert: %s\n", name);
}

bool onAdvance(void* context, double fraction)
{
    auto& p = *static_cast<TerminalProgress*>(context);
    // True means carry on: this program does not cancel, and without a bar there is nothing to
    // draw.
    if (p.quiet || !p.bar) return true;
    int percent = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    // Limits the output to one redraw per change of percent, however often the conversion reports.
    if (percent == p.shown) return true;
    p.shown = percent;
    char bar[41];
    // The division rounds down: 43 percent fills 43 * 40 / 100 = 17 of the 40 places, and 99 fills
    // 39, so the bar is full only at 100.
    int filled = percent * 40 / 100;
    for (int i = 0; i < 40; ++i) bar[i] = i < filled ? '#' : '.';
    bar[40] = 0;
    // The carriage return goes back to the start of the line, and padding the name to 24 places
    // wipes out what a longer one of up to that length left behind.
    fprintf(stderr, "\r[%s] %3d%% %-24s", bar, percent, p.stage.c_str());
    if (percent == 100) fputc('\n', stderr);
    fflush(stderr);
    return true;
}

bool parseNumber(const char* s, double& v)
{
    char* end = nullptr;
    v = strtod(s, &end);
    // Something must be read and nothing left over, so "" and "5m" fail, as do negative, infinite
    // and nan values. Zero passes here; main refuses it for the options that need more.
    return end != s && *end == '\0' && std::isfinite(v) && v >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    ConvertOptions options;
    std::vector<std::string> files;
    bool info = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            fputs(kHelp, stdout);
            return 0;
        }
        if (word == "--version") {
            puts(kVersion);
            return 0;
        }
        if (word == "--info") {
            info = true;
            continue;
        }
        if (word == "--quiet") {
            quiet = true;
            continue;
        }
        if (word.rfind("--", 0) == 0) {
            // An option that gets this far takes the next word as its value, even one that starts
            // with dashes. This comes before the name is checked, so an unknown option at the very
            // end is reported as lacking a value.
            if (i + 1 >= argc) return refuse(word + " needs a value (try --help)");
            const char* value = argv[++i];
            double number = 0;
            std::string error;
            if (word == "--crs") {
                // The prefix is optional and its case is free: "epsg:25832" and "25832" both give
                // 25832.
                const char* code = strncasecmp(value, "EPSG:", 5) == 0 ? value + 5 : value;
                char* end = nullptr;
                long n = strtol(code, &end, 10);
                // A number too large for a long comes back from strtol as the largest long and
                // fails the upper limit, which also keeps the cast to int in range.
                if (end == code || *end || n <= 0 || n > 999999) return refuse(word + ": give EPSG:N, such as EPSG:25832");
                options.targetEpsg = int(n);
            } else if (word == "--columns") {
                if (!parseColumnList(value, options.columns, error)) return refuse(error);
            } else if (word == "--breaklines") {
                options.breaklines = value;
            } else if (word == "--boundary") {
                options.boundary = value;
            } else if (word == "--surface") {
                options.surface = value;
            } else if (word == "--max-edge" || word == "--merge" || word == "--max-error" || word == "--cell") {
                // The four share one check for a finite number of at least 0; --max-error and
                // --cell then refuse 0 as well.
                if (!parseNumber(value, number)) return refuse(word + ": \"" + value + "\" is not a distance");
                if (word == "--max-edge") options.maxEdge = number;
                if (word == "--merge") options.merge = number;
                if (word == "--max-error") {
                    if (!(number > 0)) return refuse("--max-error: the bound must be above 0");
                    options.maxError = number;
                }
                if (word == "--cell") {
                    if (!(number > 0)) return refuse("--cell: the cell size must be above 0");
                    options.cell = number;
                }
            } else {
                return refuse("unknown option " + word + " (try --help)");
            }
            continue;
        }
        files.push_back(word);
    }
    std::string error;
    if (info) {
        if (files.size() != 1) return refuse("--info takes one file (try --help)");
        std::string text;
        if (!describeFile(files[0], options, text, error)) return refuse(error);
        fputs(text.c_str(), stdout);
        return 0;
    }
    if (files.size() != 2) return refuse("give a SOURCE and a TARGET (try --help)");
    TerminalProgress terminal;
    terminal.quiet = quiet;
    // Standard error is tested because the bar is drawn there, so redirecting standard output does
    // not turn it off.
    terminal.bar = isatty(STDERR_FILENO);
    // Holds the address of terminal, which therefore has to live until convertFile returns.
    ConvertProgress progress{&terminal, onStage, onAdvance};
    std::vector<std::string> notes;
    if (!convertFile(files[0], files[1], options, progress, notes, error)) return refuse(error);
    // Notes are printed only after a success, and --quiet does not hold them back.
    for (const auto& n : notes) fprintf(stderr, "terrain-convert: %s\n", n.c_str());
    return 0;
}
