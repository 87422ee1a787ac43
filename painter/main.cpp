// SPDX-License-Identifier: GPL-3.0-or-later
// tramb: words beginning with "--" run a batch job without a window; the rest is the suite's
// command line, which reaches the option parser without them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "painter/batch.h"
#include "painter/painter_messages.h"
#include "painter/windows/painter_windows.h"
#include "platform/core/messages.h"
#include "painter_engine/painter_strings.h"

namespace {

const char* const VERSION = "tramb 3.1.0";

const char* const HELP =
    "usage: tramb [-c] [-j] [-k] [-1234] [-r] [-g] [-a] [ut file name]\n"
    "       tramb --info MODEL\n"
    "       tramb --volumes CSV MODEL [--params FILE] [--increment X] [--extra-height X] [--generate]\n"
    "       tramb --classify level|slope|aspect|depth|reference MODEL [--params FILE] [--reference JOB.ut?]\n"
    "       tramb --plan MODEL --out F.png [--size WxH] [--bearing B] [--tilt T]\n"
    "       tramb --help | --version\n"
    "\n"
    "  --info        load the model as the painter does and print its counts, drainage edges,\n"
    "                total area and the area and levels of every layer in use\n"
    "  --volumes     write the volume table of every layer to CSV; slice levels come from the\n"
    "                parameter file, --generate adds levels every --increment metres up to\n"
    "                --extra-height above each layer\n"
    "  --classify    give every triangle the layer of its class range (from the parameter file,\n"
    "                or the start ranges) and close as the painter does: the backup pair when\n"
    "                layers changed, and the parameter file\n"
    "  --plan        draw the plan as the main window shows it at a client of WxH pixels\n"
    "                (default 800x600; 5..16384 each), optionally turned by --bearing and\n"
    "                tilted by --tilt (degrees, -360..360), and write it as a PNG file\n"
    "  --params      read this parameter file instead of the job's\n"
    "  --reference   the reference model of the depth and reference classes\n"
    "  --help        this text\n"
    "  --version     the program's version\n"
    "\n"
    "Exit status: 0 done, 2 a failure that a message reported.\n";

int usageError(const std::string& text)
{
    showError("%s", text.c_str());
    return 2;
}

bool parseNumber(const char* s, double& out)
{
    char* end = nullptr;
    out = strtod(s, &end);
    // "inf" and "nan" read as numbers but no level can be generated from them
    return end != s && *end == '\0' && std::isfinite(out);
}

// A whole number within [low, high], read without overflow ("4294967304" is refused, not 8).
bool parseBounded(const std::string& s, long low, long high, long& out)
{
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    out = v;
    return true;
}

constexpr long PLAN_SIZE_MIN = 5, PLAN_SIZE_MAX = 16384;
constexpr double ANGLE_LIMIT = 360;

bool parseSize(const char* text, int& w, int& h)
{
    std::string s = text;
    size_t x = s.find('x');
    long a, b;
    if (x == std::string::npos || !parseBounded(s.substr(0, x), PLAN_SIZE_MIN, PLAN_SIZE_MAX, a) ||
        !parseBounded(s.substr(x + 1), PLAN_SIZE_MIN, PLAN_SIZE_MAX, b))
        return false;
    w = int(a), h = int(b);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    usePainterMessages();
    registerPainterStrings();
    // long options are taken out first; they never reach the suite's option parser
    std::string command;
    std::vector<std::string> args;  // the command's own words, in order
    VolumeOptions volumes;
    ClassifyOptions classify;
    PlanPictureOptions plan;
    bool haveOut = false, longWords = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0) {
            rest.push_back(word);
            continue;
        }
        longWords = true;
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (word == "--help") {
            fputs(HELP, stdout);
            return 0;
        }
        if (word == "--version") {
            printf("%s\n", VERSION);
            return 0;
        }
        if (word == "--info" || word == "--volumes" || word == "--classify" || word == "--plan") {
            if (!command.empty()) return usageError(command + " and " + word + " cannot be combined");
            command = word;
            int words = word == "--info" || word == "--plan" ? 1 : 2;
            for (int k = 0; k < words; ++k) {
                const char* v = value(word.c_str());
                if (!v) return usageError(word + (words == 1 ? " needs a model file name" : " needs two words (see --help)"));
                args.push_back(v);
            }
            continue;
        }
        if (word == "--params" || word == "--reference" || word == "--increment" || word == "--extra-height") {
            const char* v = value(word.c_str());
            if (!v) return usageError(word + " needs a value");
            if (word == "--params") {
                volumes.parameterFile = classify.parameterFile = v;
            } else if (word == "--reference") {
                classify.referenceFile = v;
            } else {
                double x;
                if (!parseNumber(v, x)) return usageError(word + " needs a number, not \"" + v + "\"");
                if (word == "--increment") volumes.haveIncrement = true, volumes.increment = x;
                else volumes.haveExtraHeight = true, volumes.extraHeight = x;
            }
            continue;
        }
        if (word == "--out" || word == "--size" || word == "--bearing" || word == "--tilt") {
            const char* v = value(word.c_str());
            if (!v) return usageError(word + " needs a value");
            if (word == "--out") {
                plan.outPath = v;
                haveOut = true;
            } else if (word == "--size") {
                if (!parseSize(v, plan.width, plan.height))
                    return usageError("--size needs WIDTHxHEIGHT, each 5 to 16384, not \"" + std::string(v) + "\"");
            } else {
                double x;
                if (!parseNumber(v, x) || std::fabs(x) > ANGLE_LIMIT)
                    return usageError(word + " needs degrees from -360 to 360, not \"" + v + "\"");
                if (word == "--bearing") plan.haveBearing = true, plan.bearing = x;
                else plan.haveTilt = true, plan.tilt = x;
            }
            continue;
        }
        if (word == "--generate") {
            volumes.generate = true;
            continue;
        }
        return usageError("unknown option " + word + " (try --help)");
    }

    if (command.empty()) {
        if (longWords) return usageError("these options need --info, --volumes, --classify or --plan (try --help)");
        return startPainter(argc, argv);
    }
    if (!rest.empty()) return usageError("unexpected word \"" + rest.front() + "\" (try --help)");
    if (command == "--plan") {
        if (!haveOut) return usageError("--plan needs --out F.png");
        plan.modelPath = args[0];
        return runPainterPlan(argc, argv, plan);
    }
    if (command == "--info") return runPainterInfo(args[0], stdout);
    if (command == "--volumes") return runPainterVolumes(args[0], args[1], volumes);
    return runPainterClassify(args[0], args[1], classify);
}
