/*
 * Writes the job's settings as a small XML file and answers requests to read one. The writer opens
 * the file, then prints one element per group of settings in a fixed order, turning each value
 * into attribute text through the helpers for flags, colours and free text. Its result depends on
 * both the opening and the closing of the file. The reader logs the path and returns false without
 * touching the target, so the caller's values stay as they were.
 */
#include "viewer/windows/parameter_file_stub.h"

#include <cstdio>
#include <ctime>

#include "platform/core/trace.h"

namespace {

// Returns string literals, so many calls can feed one fprintf without sharing a buffer.
const char* flag(bool b) { return b ? "true" : "false"; }

// Red sits in the low byte: 0x0080FF gives "255,128,0". Bits above the third byte are dropped, so
// the text is at most 11 characters long.
std::string colour(unsigned c)
{
    char text[40];
    snprintf(text, sizeof text, "%u,%u,%u", c & 255, c >> 8 & 255, c >> 16 & 255);
    return text;
}

// attribute text: a quote or an ampersand would make the whole file unreadable
std::string escaped(const std::string& s)
{
    // Building a new string one character at a time keeps the added ampersands from being escaped
    // again.
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

bool readParameterFile(const std::string& path, const std::string&, ParameterFileTarget&)
{
    traceLog("\nScenor parameters file <");
    traceLog(path.c_str());
    traceLog("> file failed to open ignored\n");
    return false;
}

bool writeParameterFile(const std::string& path, const ParameterFileTarget& t)
{
    traceLog("\nSave Scenor parameter file <");
    traceLog(path.c_str());
    // Mode "w" empties an existing file at once, so the old contents are gone before the first
    // element is written.
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    time_t now = time(nullptr);
    struct tm tmNow;
    localtime_r(&now, &tmNow);
    // Both formats give 8 characters, which fit with their terminator.
    char date[16], clock[16];
    strftime(date, sizeof date, "%m/%d/%y", &tmNow);
    strftime(clock, sizeof clock, "%H:%M:%S", &tmNow);
    const PanelFlags& p = t.panels;
    const SystemPens& pens = t.settings.pens;
    const PaletteChoice& pal = t.settings.palette;
    const DisplaySwitches& sw = t.settings.show;
    fprintf(f, "<?xml version=\"1.0\" ?>\n");
    fprintf(f, "<orvel_scenor_parameter file=\"%s\"\n   date=\"%s\"\n  time=\"%s\">\n", escaped(path).c_str(), date,
            clock);
    // Values meet their attribute names by position alone. Every argument is a string, so a
    // swapped pair would still compile and land under the wrong name.
    fprintf(f,
            "  <panel  plan=\"%s\"\n    parameters=\"%s\"\n    legend=\"%s\"\n    furniture=\"%s\"\n    drive=\"%s\"\n"
            "    light=\"%s\"\n    layer=\"%s\"\n    move=\"%s\" />\n",
            flag(p.planShown), flag(p.parametersShown), flag(p.legendShown), flag(p.furnitureShown),
            flag(p.drivingShown), flag(p.lightShown), flag(p.layersShown), flag(p.moveShown));
    // The temporary strings from colour() live until the fprintf call ends, which keeps their
    // c_str() pointers valid.
    fprintf(f,
            "  <systempens black=\"%s\"\n    marker=\"%s\"\n    travel= \"%s\"\n    grid=\"%s\"\n    contour=\"%s\"\n"
            "    edge=  \"%s\"\n    breakline=  \"%s\"\n    stream=\"%s\"\n    ridge=\"%s\"\n    flow=\"%s\"   />\n",
            colour(pens.black).c_str(), colour(pens.marker).c_str(), colour(pens.travel).c_str(),
            colour(pens.grid).c_str(), colour(pens.contour).c_str(), colour(pens.edge).c_str(),
            colour(pens.breakline).c_str(), colour(pens.stream).c_str(), colour(pens.ridge).c_str(),
            colour(pens.flow).c_str());
    fprintf(f, "  <palette grey=\"%s\"\n    all=\"%s\"\n    red=\"%s\"\n    green=\"%s\"\n    blue=\"%s\" />\n",
            flag(pal.grey), flag(pal.all), flag(pal.red), flag(pal.green), flag(pal.blue));
    fprintf(f,
            "  <draw  shade=\"%s\"\n    grids=\"%s\"\n    edges=\"%s\"\n    breaklines=\"%s\"\n    ridges=\"%s\"\n"
            "    streams=\"%s\"\n    contours=\"%s\"\n    flows=\"%s\"\n    furniture=\"%s\" />\n",
            flag(sw.Shade), flag(sw.grid), flag(sw.edge), flag(sw.brk), flag(sw.ridge), flag(sw.stream),
            flag(sw.cont), flag(sw.flow), flag(sw.Furniture));
    fprintf(f, "  <colourby  layer=\"%s\"\n    height=\"%s\"\n    aspect=\"%s\"\n    grey=\"%s\" />\n", flag(sw.layer),
            flag(sw.height), flag(sw.aspect), flag(sw.grey));
    fprintf(f, "  <print  title=\"%s\"\n    logo=\"%s\"\n    userlogo=\"%s\" />\n", flag(t.print.title),
            flag(t.print.logo), flag(t.print.userLogo));
    fprintf(f, "</orvel_scenor_parameter>\n");
    // Closing flushes what is still buffered, so a write that fails at that point turns the result
    // false.
    bool ok = fclose(f) == 0;
    traceLog("> completed\n");
    return ok;
}
