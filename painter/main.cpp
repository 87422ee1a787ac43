// SPDX-License-Identifier: GPL-3.0-or-later
// tramb: words beginning with "--" run a batch job without a window; the rest is the suite's
// command line, which reaches the option parser without them.
#include <cfloat>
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
#include "platform/core/options.h"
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
    // The text may hold words from the command line, so it is passed as an argument and not as the
    // format, where a percent sign would be interpreted.
    showError("%s", text.c_str());
    return 2;
}

// These limits serve both the check in parseSize and the wording of its error, so the two stay in
// step.
constexpr long PLAN_SIZE_MIN = 5, PLAN_SIZE_MAX = 16384;
constexpr double ANGLE_LIMIT = 360;

}  // namespace

int main(int argc, char** argv)
{
    // The message style and the strings are set up before the options are parsed, since a usage
    // error already shows a message whose title comes from those strings.
    usePainterMessages();
    registerPainterStrings();
    // long options are taken out first; they never reach the suite's option parser
    std::string command;
    std::vector<std::string> args;  // the command's own words, in order
    VolumeOptions volumes;
    ClassifyOptions classify;
    PlanPictureOptions plan;
    bool haveOut = false, longWords = false, help = false, version = false;
    std::string error;
    // Builds the handler of a command option, which stores one word per call. The first word sets
    // the command, and further words are accepted only for the same command until it has its
    // number of words. With "--volumes CSV MODEL" the second call finds one word stored, fewer
    // than two, and adds MODEL. "--info A --plan B" fails on the differing name, and "--info A
    // --info B" fails because one word is already held.
    auto commandWords = [&](const char* name, size_t words) {
        return [&, name, words](const char* v) {
            if (!command.empty() && (command != name || args.size() >= words)) {
                error = command + " and " + name + " cannot be combined";
                return false;
            }
            command = name;
            args.push_back(v);
            return true;
        };
    };
    // Builds the handler of a numeric option. The flag and the number are captured by reference
    // and so refer to the option records above, while the limit is copied. The flag takes the
    // result of the parse, so it is true only after a value from -limit to limit was read.
    auto number = [](bool& given, double& to, double limit) {
        return [&given, &to, limit](const char* v) { return given = parseDecimal(v, -limit, limit, to); };
    };
    char sizes[64];
    // With the present limits the text takes 49 characters, which fits the buffer; snprintf would
    // cut a longer one.
    snprintf(sizes, sizeof sizes, "WIDTHxHEIGHT, each a whole number from %ld to %ld", PLAN_SIZE_MIN, PLAN_SIZE_MAX);
    // A handler returns false to refuse its value, which is why the plain assignments end in true.
    // --params fills both the volumes and the classify options, because the command may come later
    // on the line and is not yet known.
    const std::vector<OptionRule> rules = {
        {"--help", nullptr, "", [&](const char*) { return help = true; }, 1, true},
        {"--version", nullptr, "", [&](const char*) { return version = true; }, 1, true},
        {"--info", "a model file name", "", commandWords("--info", 1)},
        {"--plan", "a model file name", "", commandWords("--plan", 1)},
        {"--volumes", "two words (see --help)", "", commandWords("--volumes", 2), 2},
        {"--classify", "two words (see --help)", "", commandWords("--classify", 2), 2},
        {"--params", "a value", "", [&](const char* v) { return volumes.parameterFile = classify.parameterFile = v, true; }},
        {"--reference", "a value", "", [&](const char* v) { return classify.referenceFile = v, true; }},
        {"--increment", "a value", "a number", number(volumes.haveIncrement, volumes.increment, DBL_MAX)},
        {"--extra-height", "a value", "a number", number(volumes.haveExtraHeight, volumes.extraHeight, DBL_MAX)},
        {"--out", "a value", "", [&](const char* v) { return plan.outPath = v, haveOut = true; }},
        {"--size", "a value", sizes,
         [&](const char* v) { return parseSize(v, PLAN_SIZE_MIN, PLAN_SIZE_MAX, plan.width, plan.height); }},
        {"--bearing", "a value", "degrees from -360 to 360", number(plan.haveBearing, plan.bearing, ANGLE_LIMIT)},
        {"--tilt", "a value", "degrees from -360 to 360", number(plan.haveTilt, plan.tilt, ANGLE_LIMIT)},
        {"--generate", nullptr, "", [&](const char*) { return volumes.generate = true; }},
    };
    const OptionWording wording{"", "(try --help)"};
    std::vector<std::string> rest;
    // The program name is skipped, and words that belong to no option are collected in rest. They
    // are judged further down, once it is known whether a command was given.
    if (!parseOptionWords(argc - 1, argv + 1, rules, wording, rest, error)) return usageError(error);
    // Tested before the checks on commands, so "--plan MODEL --help" prints the help and does not
    // complain about the absent --out.
    if (help) {
        fputs(HELP, stdout);
        return 0;
    }
    if (version) {
        printf("%s\n", VERSION);
        return 0;
    }
    // Looks at the raw words for one starting with "--". Together with an empty command this
    // catches a line such as "--increment 5", which would otherwise open the window.
    for (int i = 1; i < argc && !longWords; ++i) longWords = strncmp(argv[i], "--", 2) == 0;

    if (command.empty()) {
        if (longWords) return usageError("these options need --info, --volumes, --classify or --plan (try --help)");
        // The painter gets the whole command line, program name included, and parses the suite's
        // options itself.
        return startPainter(argc, argv);
    }
    // A batch command takes no loose words: in "--info A B" the B lands in rest and is refused
    // here.
    if (!rest.empty()) return usageError(unexpectedWord(wording, rest.front().c_str()));
    if (command == "--plan") {
        // The option rules check each option alone, so a requirement between two options is tested
        // here, before any model is loaded.
        if (!haveOut) return usageError("--plan needs --out F.png");
        plan.modelPath = args[0];
        return runPainterPlan(argc, argv, plan);
    }
    if (command == "--info") return runPainterInfo(args[0], stdout);
    // The words are in the order typed: the CSV file is args[0] and the model args[1]. The rule's
    // count of two is what makes both subscripts valid.
    if (command == "--volumes") return runPainterVolumes(args[0], args[1], volumes);
    // Only --classify is left, as commandWords stores no names but the four in the rules. Its
    // class word comes first and the model second.
    return runPainterClassify(args[0], args[1], classify);
}
