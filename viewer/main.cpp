// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw: words beginning with "--" run a batch job without a window; otherwise the viewer
// opens its windows on the suite's command line.
#include "engine/model_messages.h"
#include "platform/core/messages.h"
#include "platform/core/options.h"
#include "viewer/batch_info.h"
#include "viewer/batch_print.h"
#include "viewer/batch_render.h"
#include "viewer/windows/windowed_start.h"
#include "engine/viewer_messages.h"

#include <cstdio>
#include <cstring>

namespace {

// Chooses between batch jobs and the windowed viewer. The first word beginning with "--" decides:
// it prints the help or version, hands over to a batch runner, or ends in a usage error. The batch
// runners' return values become the exit status. Only a command line without such a word reaches
// startViewer.
const char* const kVersion = "scenorw 3.1.0";

// The options listed under --render and --print are not parsed here but by runRenderBatch and
// runPrintBatch, so a change to those options has to be repeated in this text by hand.
const char* const kHelp =
    "usage: scenorw [-c] [-j] [-l] [ut file name]\n"
    "       scenorw --info MODEL\n"
    "       scenorw --render MODEL --out FILE [--params FILE.uh] [--view FILE] [--set KEY=VALUE ...]\n"
    "                        [--size WxH] [--dpi N | --mpp X,Y] [--format bmp|ras|png] [--time N]\n"
    "                        [--flight F.hf1 --frames DIR [--fps N]]\n"
    "       scenorw --print MODEL --out F.pdf [--params FILE.uh] [--view FILE.uv] [--set KEY=VALUE ...]\n"
    "                       [--page a4|a3|letter] [--legend] [--size WxH] [--mpp X,Y]\n"
    "       scenorw --help | --version\n"
    "\n"
    "  -j          take the current job of the suite\n"
    "  -l          load the model of the last job when no file is named\n"
    "  -c          -j and -l together\n"
    "  --info      print the counts, offsets and real extents of a model\n"
    "  --render    draw the perspective of a model into an image file: the default view, then\n"
    "              the parameter file (--params: its pens, palette and switches), then the view\n"
    "              file, then each --set of a view-file key (bear=45, cont=1, ...);\n"
    "              800x600 at 96 dpi unless told; --mpp X,Y gives the metres per pixel instead\n"
    "              of --dpi, so a window's picture is drawn the same on any screen; the format\n"
    "              follows --format or the extension; --time N draws N times and prints the\n"
    "              median milliseconds of each stage\n"
    "  --flight    with --render: the flight file whose eye positions --frames draws\n"
    "  --frames    with --render: the flight as numbered PNG pictures in this folder, the eye\n"
    "              moving from way point to way point in a second each as the viewer plays it\n"
    "              (--out is then optional)\n"
    "  --fps       frames a second of flight for --frames, 1 to 1000; 25 unless told\n"
    "  --print     print the perspective page of a saved view into a PDF file at 300 dpi, with\n"
    "              the viewing location and logos the parameter file asks for; --legend adds\n"
    "              the legend page; --size and --mpp give the window picture the page keeps\n"
    "              (800x600 at 96 dpi unless told)\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

// The text goes through "%s" because it can contain a word typed by the user, in which a percent
// sign must not act as a format. The status 2 is the one runRenderBatch also uses for a reported
// failure.
int usageError(const char* text)
{
    showError("%s", text);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Both calls come before the arguments are looked at, since a wrong option already needs to
    // show a message.
    useViewerMessages();
    installViewerFallbackStrings();
    // long options are taken out first; they never reach the suite's option parser
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // Other words are passed over, not rejected, so "scenorw -l --info M" runs --info and the
        // -l has no effect.
        if (strncmp(word, "--", 2) != 0) continue;
        if (strcmp(word, "--help") == 0) {
            fputs(kHelp, stdout);
            return 0;
        }
        if (strcmp(word, "--version") == 0) {
            printf("%s\n", kVersion);
            return 0;
        }
        if (strcmp(word, "--info") == 0) {
            if (i + 1 >= argc) return usageError("--info needs a model file name");
            // The next word is taken as the file name whatever it looks like, even if it begins
            // with "--"; words after it are ignored.
            return runInfoBatch(argv[i + 1], stdout);
        }
        // Passes on only the words after this one: for "scenorw --render M --out F", argc is 5 and
        // i is 1, so the runner gets 3 words starting at M. The count is 0 when nothing follows.
        if (strcmp(word, "--render") == 0) return runRenderBatch(argc - i - 1, argv + i + 1);
        if (strcmp(word, "--print") == 0) return runPrintBatch(argc - i - 1, argv + i + 1);
        // A bare "--" ends here as well, so it cannot be used to mark the end of the options.
        return usageError(unknownOption({"", "(try --help)"}, word).c_str());
    }
    // The viewer gets the command line untouched, with the program name still in argv[0], unlike
    // the batch runners.
    return startViewer(argc, argv);
}
