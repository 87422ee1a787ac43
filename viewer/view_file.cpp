// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_file.h"

#include "platform/core/xml_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/view_geometry.h"
#include "platform/core/decimal.h"
#include "platform/core/env.h"

namespace {

// Keys and where their values go. Flags and integers convert with atoi, reals with readDecimal.
enum class Kind { Flag, Real, Text, EyeEast, EyeNorth };

// One row of the key table. Flag and Real rows have exactly one member pointer set, which tells
// where the value goes; the eye and text rows have none and are handled by their kind.
struct Key {
    const char* name;
    Kind kind;
    bool ViewSettings::*flag;         // Flag keys on ViewSettings
    bool DisplaySwitches::*sw;        // Flag keys on the display switches
    double ViewSettings::*real;       // Real keys on ViewSettings
    double Camera::*cam;              // Real keys on the camera
    int text;                         // Text keys: 0 logoFile, 1 bitMapFile, 2 flightFile
};

// These helpers fill the one slot that suits the target and leave the others null, which is what
// applyViewFileLine tests to find the target.
constexpr Key flagKey(const char* n, bool DisplaySwitches::*m) { return {n, Kind::Flag, nullptr, m, nullptr, nullptr, 0}; }
constexpr Key settingFlag(const char* n, bool ViewSettings::*m) { return {n, Kind::Flag, m, nullptr, nullptr, nullptr, 0}; }
constexpr Key realKey(const char* n, double ViewSettings::*m) { return {n, Kind::Real, nullptr, nullptr, m, nullptr, 0}; }
constexpr Key camKey(const char* n, double Camera::*m) { return {n, Kind::Real, nullptr, nullptr, nullptr, m, 0}; }
constexpr Key textKey(const char* n, int which) { return {n, Kind::Text, nullptr, nullptr, nullptr, nullptr, which}; }

// Searched from the top with a case-sensitive comparison, so each accepted spelling needs a row of
// its own; two spellings of a key share the same target. A key added to viewFileText needs a row
// here too, or the reader will skip its line.
const Key kKeys[] = {
    flagKey("aspect", &DisplaySwitches::aspect),
    flagKey("height", &DisplaySwitches::height),
    flagKey("layer", &DisplaySwitches::layer),
    flagKey("grey", &DisplaySwitches::grey),
    flagKey("grid", &DisplaySwitches::grid),
    flagKey("cont", &DisplaySwitches::cont),
    flagKey("edge", &DisplaySwitches::edge),
    flagKey("break", &DisplaySwitches::brk),
    flagKey("ridge", &DisplaySwitches::ridge),
    flagKey("stream", &DisplaySwitches::stream),
    flagKey("flow", &DisplaySwitches::flow),
    camKey("exag", &Camera::exag),
    {"eyeX", Kind::EyeEast, nullptr, nullptr, nullptr, nullptr, 0},
    {"eyeY", Kind::EyeNorth, nullptr, nullptr, nullptr, nullptr, 0},
    camKey("eyeZ", &Camera::eyeZ),
    camKey("bear", &Camera::bear),
    camKey("pitch", &Camera::pitch),
    realKey("aboveGround", &ViewSettings::aboveGround),
    camKey("farPlane", &Camera::farPlane),
    realKey("ltbear", &ViewSettings::ltbear),
    realKey("ltpitch", &ViewSettings::ltpitch),
    camKey("focal", &Camera::focal),
    realKey("cspace", &ViewSettings::cspace),
    realKey("gspace", &ViewSettings::gspace),
    realKey("driveSpeed", &ViewSettings::driveSpeed),
    realKey("bTravel", &ViewSettings::bTravel),
    realKey("driveView", &ViewSettings::driveView),
    textKey("logoFile", 0),
    textKey("bitMapFile", 1),
    settingFlag("sunRaster", &ViewSettings::sunRaster),
    settingFlag("bmpFormat", &ViewSettings::bmpFormat),
    flagKey("Furniture", &DisplaySwitches::Furniture),
    flagKey("furniture", &DisplaySwitches::Furniture),  // the writer's spelling
    textKey("Flightfile", 2),
    textKey("flightFileName", 2),  // the writer's spelling
    flagKey("Shade", &DisplaySwitches::Shade),
    flagKey("shade", &DisplaySwitches::Shade),  // the writer's spelling
};

// The first two blank-separated words of a line, each whole; false when there are fewer.
bool firstTwoWords(const char* line, std::string& first, std::string& second)
{
    const char* p = line;
    // Runs once for each word. `first` may already be assigned when the second word turns out to
    // be missing.
    for (std::string* word : {&first, &second}) {
        while (*p && isspace((unsigned char)*p)) ++p;
        const char* start = p;
        while (*p && !isspace((unsigned char)*p)) ++p;
        // No characters were taken, so the line has ended. A key with an empty value therefore
        // counts as no key line, and the target keeps what it had.
        if (p == start) return false;
        word->assign(start, p);
    }
    return true;
}

}  // namespace

// Finds the row for the key and converts the value by the row's kind, writing straight into the
// settings or the bound texts. Unknown keys and lines with fewer than two words change nothing and
// return false.
bool applyViewFileLine(const char* line, ViewFileTarget& target)
{
    std::string keyWord, valueWord;
    if (!firstTwoWords(line, keyWord, valueWord)) return false;
    const char* key = keyWord.c_str();
    const char* value = valueWord.c_str();
    ViewSettings& s = target.settings;
    for (const Key& k : kKeys) {
        if (strcmp(k.name, key) != 0) continue;
        switch (k.kind) {
        case Kind::Flag:
            // Exactly one of the two pointers is set in a flag row. Any non-zero number switches
            // the flag on; text that is not a number gives 0 and switches it off.
            if (k.sw) s.show.*k.sw = atoi(value) != 0;
            else s.*k.flag = atoi(value) != 0;
            break;
        // Both choices are doubles, so one call serves the camera and the other settings.
        case Kind::Real: readDecimal(value, k.cam ? s.camera.*k.cam : s.*k.real); break;
        case Kind::EyeEast:
            readDecimal(value, s.camera.eyeX);
            // The file holds absolute coordinates and the camera relative ones. With offsetEast
            // 500000, "eyeX 500120.5" is stored as 120.5, and viewFileText adds the offset again
            // when writing.
            s.camera.eyeX -= target.offsetEast;
            break;
        case Kind::EyeNorth:
            readDecimal(value, s.camera.eyeY);
            s.camera.eyeY -= target.offsetNorth;
            break;
        case Kind::Text:
            (k.text == 0 ? target.logoFile : k.text == 1 ? target.bitMapFile : s.flightFile) = value;
            break;
        }
        return true;
    }
    return false;
}

// Looks in the same table as the reader, so the two agree on what a key is. The eye keys have
// kinds of their own there but report Real, being neither Flag nor Text.
ViewValueKind viewFileKeyKind(const char* key)
{
    for (const Key& k : kKeys) {
        if (strcmp(k.name, key) != 0) continue;
        if (k.kind == Kind::Flag) return ViewValueKind::Flag;
        return k.kind == Kind::Text ? ViewValueKind::Text : ViewValueKind::Real;
    }
    return ViewValueKind::None;
}

// Applies each line as it is read, so lines taken before a read error stay in effect. Lines that
// are not view keys are passed over without failing the read.
bool readViewFile(const std::string& path, ViewFileTarget& target)
{
    FILE* f = openForReading(path, "r");
    if (!f) return false;
    // whole lines, however long: a cut line would read its tail as a line of its own
    char* line = nullptr;
    // A null buffer with size 0 makes getline allocate one and enlarge it as needed. The same
    // buffer serves each line and is freed once after the loop.
    size_t room = 0;
    // getline returns -1 both at the end of the file and on failure, so errno is cleared
    // beforehand to let a lack of memory show.
    errno = 0;
    while (getline(&line, &room, f) >= 0) applyViewFileLine(line, target);
    bool readWhole = !ferror(f) && errno != ENOMEM;  // a directory opens but does not read
    // Kept aside because free and fclose may change errno, and the caller reads it when the result
    // is false.
    int err = errno;
    free(line);
    fclose(f);
    errno = err;
    return readWhole;
}

// Builds the text in memory, one line per key, with flags as 0 or 1 and reals rounded to four
// decimals. The padding between key and value is for the eye; the reader skips any run of blanks.
std::string viewFileText(const ViewFileTarget& target)
{
    std::string out;
    const ViewSettings& s = target.settings;
    const DisplaySwitches& w = s.show;
    const Camera& c = s.camera;
    appendf(out, "shade %d\n", int(w.Shade));
    appendf(out, "aspect %d\n", int(w.aspect));
    appendf(out, "height %d\n", int(w.height));
    appendf(out, "layer  %d\n", int(w.layer));
    appendf(out, "grey   %d\n", int(w.grey));
    appendf(out, "edge   %d\n", int(w.edge));
    appendf(out, "cont   %d\n", int(w.cont));
    appendf(out, "furniture %d\n", int(w.Furniture));
    appendf(out, "ridge  %d\n", int(w.ridge));
    appendf(out, "stream %d\n", int(w.stream));
    appendf(out, "flow   %d\n", int(w.flow));
    appendf(out, "break  %d\n", int(w.brk));
    appendf(out, "grid   %d\n", int(w.grid));
    appendf(out, "exag   %.4f\n", c.exag);
    // The reverse of the subtraction in applyViewFileLine. Both must use the same offsets for the
    // eye to return to its place.
    appendf(out, "eyeX   %.4f\n", target.offsetEast + c.eyeX);
    appendf(out, "eyeY   %.4f\n", target.offsetNorth + c.eyeY);
    appendf(out, "eyeZ   %.4f\n", c.eyeZ);
    appendf(out, "bear   %.4f\n", c.bear);
    appendf(out, "pitch  %.4f\n", c.pitch);
    appendf(out, "aboveGround  %.4f\n", s.aboveGround);
    appendf(out, "farPlane     %.4f\n", c.farPlane);
    appendf(out, "ltbear  %.4f\n", s.ltbear);
    appendf(out, "ltpitch %.4f\n", s.ltpitch);
    appendf(out, "focal   %.4f\n", c.focal);
    appendf(out, "cspace  %.4f\n", s.cspace);
    appendf(out, "gspace  %.4f\n", s.gspace);
    appendf(out, "driveSpeed  %.4f\n", s.driveSpeed);
    appendf(out, "bTravel     %.4f\n", s.bTravel);
    appendf(out, "driveView   %.4f\n", s.driveView);
    appendf(out, "sunRaster  %d\n", int(s.sunRaster));
    appendf(out, "bmpFormat  %d\n", int(s.bmpFormat));
    appendf(out, "logoFile   %s\n", target.logoFile.c_str());
    appendf(out, "bitMapFile %s\n", target.bitMapFile.c_str());
    // This spelling and "furniture" and "shade" above have rows of their own in kKeys, beside the
    // older-style keys for the same targets.
    appendf(out, "flightFileName %s\n", s.flightFile.c_str());
    return out;
}

// The stream stays open, and its error state is left for the caller to check.
void writeViewFile(FILE* out, const ViewFileTarget& target) { fputs(viewFileText(target).c_str(), out); }

// Sets the display switches and the export format, then passes on to applyViewDefaults. It
// overwrites the current choices, so values from a view file have to be applied after it.
void applyDisplayDefaults(ViewSettings& s, ModelStore& store)
{
    DisplaySwitches& w = s.show;
    w.aspect = w.height = w.grey = false;
    w.layer = true;
    s.aboveGround = 5;
    w.Shade = true;
    w.grid = true;
    w.edge = w.brk = w.ridge = w.stream = w.cont = w.Furniture = w.flow = false;
    // With this pair of values exportPerspective writes a BMP file, as sunRaster would take
    // precedence if it were set.
    s.sunRaster = false;
    s.bmpFormat = true;
    s.defaultViewOnLoad = true;
    s.pens = SystemPens{};
    applyViewDefaults(s, store);
}

// Can be called on its own to reset the view: the display switches, pens and export format are not
// assigned here.
void applyViewDefaults(ViewSettings& s, ModelStore& store)
{
    s.palette = PaletteChoice{};  // green only, pen-file palette off
    s.ltpitch = kStartLightPitch;
    s.ltbear = kStartLightBearing;
    s.bTravel = 0;
    s.driveView = 0;
    s.camera.bear = 0;
    s.camera.pitch = 0;
    s.camera.exag = 1;
    // Palette and light have just changed, so results computed under the earlier values must not
    // be taken as current.
    store.baseColoursComputed = store.shadingComputed = store.statisticsComputed = false;
    // Comes last so that it works with the bearing, pitch and exaggeration set above.
    ResetView(s, store);
}
