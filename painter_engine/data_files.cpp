// SPDX-License-Identifier: GPL-3.0-or-later
// Sections: value rules and text helpers; layer file; parameter file reading; parameter file
// writing; volume table.
#include "painter_engine/data_files.h"
#include "painter_engine/table_edits.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"
#include "platform/core/decimal.h"
#include "platform/core/env.h"
#include "platform/core/file_read.h"
#include "platform/core/messages.h"
#include "platform/core/temp_file.h"
#include "platform/core/trace.h"
#include "platform/core/xml_text.h"

namespace {

// A failed write never leaves a half-written file; where no file can be made beside it, in place.
bool writeWholeFile(const std::string& name, const std::string& text)
{
    return bool(replaceFile(name, text, {.way = ReplaceWay::BesideElseInPlace}));
}

// A regular file of some length is there: what a reader could not read would be lost.
bool holdsData(const std::string& name)
{
    return holdsRegularData(name);
}

// The file's text parsed from our own zero-padded copy: the library's loader over-reads a
// file that ends inside a UTF-8 sequence.
bool loadXml(const std::string& name, TiXmlDocument& doc)
{
    std::string text;
    if (!readXmlText(name, text)) return false;
    doc.Parse(text.c_str());
    // Malformed text shows up only in the document's error flag, so the result comes from there;
    // an unreadable file and a broken one both end as false.
    return !doc.Error();
}

// The file loads as an XML document with this root element, as its reader takes it.
bool readsAs(const std::string& name, const char* root)
{
    TiXmlDocument doc;
    // The root test matters as much as the parse: well-formed XML with some other root counts as
    // unreadable, so keepUnreadable copies it aside before it is replaced.
    return loadXml(name, doc) && doc.FirstChildElement(root);
}

// The writers below spell these two root names out in their own text. Change both places together,
// or each file written would be refused on the next read and treated as unreadable on the next
// write.
constexpr const char* LAYER_ROOT = "orvel_triangle_lay";
constexpr const char* PARAMETER_ROOT = "orvel_corvanis_param";
constexpr const char* LAYER_FILE = "layer file";
constexpr const char* PARAMETER_FILE = "parameter file";

// The suffix goes after the whole name, so pit.ol1 is kept as pit.ol1~ in the same folder.
std::string keptName(const std::string& name) { return name + "~"; }

// Copies the bytes of `from` to `to` through a temporary beside `to`.
bool copyWholeFile(const std::string& from, const std::string& to)
{
    // Binary mode keeps the copy byte for byte, which matters because the content is by definition
    // something the reader could not make sense of.
    FILE* in = fopen(from.c_str(), "rb");
    if (!in) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so the error state is tested
    // before fclose discards it. Without this a partly read file would pass as a complete copy and
    // the original could then be written over.
    bool ok = !ferror(in);
    fclose(in);
    return ok && replaceFile(to, bytes);
}

// Before `name` is written over: a file there that its reader cannot take is kept as NAME~.
// False after the message when it cannot be kept (the file must then not be written over).
bool keepUnreadable(const std::string& name, const char* root)
{
    // Two cases need no copy: nothing with content is there, or the file reads normally and is
    // simply being updated. Anything else must be copied first, and the writers go on only if that
    // succeeded.
    if (!holdsData(name) || readsAs(name, root)) return true;
    std::string kept = keptName(name);
    if (copyWholeFile(name, kept)) return true;
    showError("Cannot keep the unreadable file <%s> as <%s>; it is not written over", name.c_str(), kept.c_str());
    return false;
}

// The job's own file is there but cannot be read: say so, as it would be lost at the next write.
// True when it was reported.
bool reportUnreadable(const std::string& name, const char* what)
{
    // A missing or empty file gives no warning, so a job that has never been saved falls back to
    // the library quietly. The promise made in the warning is carried out by keepUnreadable when
    // the file is next written.
    if (!holdsData(name)) return false;
    showWarning("Cannot read the %s <%s>; it is kept as <%s> when it is next written", what, name.c_str(),
                keptName(name).c_str());
    return true;
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// Attribute helpers: each leaves the target unchanged when the attribute is missing.
bool attrFlag(const TiXmlElement* e, const char* name, bool& out)
{
    const char* v = e->Attribute(name);
    if (!v) return false;
    // A present attribute always sets the target, and anything but "true" sets it to false:
    // hide="yes" clears the flag, while a missing hide leaves it alone.
    out = readFlag(v);
    return true;
}
bool attrNumber(const TiXmlElement* e, const char* name, double& out)
{
    const char* v = e->Attribute(name);
    if (!v) return false;
    out = readNumber(v);
    return true;
}
bool attrInteger(const TiXmlElement* e, const char* name, long& out)
{
    const char* v = e->Attribute(name);
    if (!v) return false;
    // Text without leading digits reads as 0 and still counts as present, so the return value
    // tells only whether the attribute exists, not whether it held a number.
    out = readInteger(v);
    return true;
}
// Names of the four range sets in the file, in file order.
struct RangeElement {
    // The element that encloses the set's rows and, where the set has one, carries its increment
    // attribute.
    const char* group;
    const char* row;
    // Selects the column of the shared row array that this group fills; the other sets' values in
    // the same rows are not touched.
    RangeSet set;
};
// Reader and writer both walk this table. The reader finds each group by name, so the order here
// fixes only the order of the output; it differs from the order of the RangeSet enum.
constexpr RangeElement RANGE_ELEMENTS[] = {
    {"rangedepth", "depth", RANGE_DEPTH},
    {"rangelevel", "level", RANGE_LEVEL},
    {"rangeslope", "slope", RANGE_SLOPE},
    {"rangeaspect", "aspect", RANGE_ASPECT},
};

// Returns a pointer so that the reader can store through it and the writer can print from it. Null
// means the set has no increment, and both callers then leave the attribute out.
double* incrementOf(RangeTable& t, RangeSet set)
{
    switch (set) {
    case RANGE_LEVEL: return &t.levelIncrement;
    case RANGE_SLOPE: return &t.slopeIncrement;
    case RANGE_ASPECT: return &t.aspectIncrement;
    default: return nullptr;
    }
}

// One row element into the set's next position. A depth, slope or aspect bound (and a slope
// colour) that reads as 0 keeps what the position held; the level set takes every value.
void readRangeRow(const TiXmlElement* e, RangeTable& t, RangeSet set)
{
    // A reference to the set's count, so the increment at the end is what appends the row.
    int& n = t.count[set];
    // Room must be made before the row reference is taken, since growing the vector may move its
    // rows and leave the reference dangling. With 16 rows the table grows to 32 once n reaches 13,
    // because four spare rows are kept; index n is therefore always inside the array.
    ensureRangeRoom(t, n);
    RangeRow& row = t.rows[size_t(n)];
    const bool keepZero = set != RANGE_LEVEL;
    long colour;
    // The value is narrowed only after clamping, as readInteger can return anything up to the
    // limits of long, which may be wider than the 32-bit field.
    if (attrInteger(e, "colour", colour) && !(set == RANGE_SLOPE && colour == 0))
        row.colour[set] = int32_t(std::clamp<long>(colour, INT32_MIN, INT32_MAX));
    bool flag;
    // Unlike the bounds, a false flag is stored for every set, so a range can be switched off from
    // the file. A missing flag keeps what the position held.
    if (attrFlag(e, "flag", flag)) row.flag[set] = flag ? 1 : 0;
    double v;
    if (attrNumber(e, "from", v) && !(keepZero && v == 0)) row.from[set] = v;
    if (attrNumber(e, "to", v) && !(keepZero && v == 0)) row.to[set] = v;
    // The row counts even when it has no usable attribute, so positions in the table follow the
    // order of the elements in the file.
    ++n;
}

// The option elements of the parameter file, one row per attribute in file order, and where
// each value lives. `lead` is written before the attribute and `tail` after it (the element's
// end on its last row), so the writer keeps the file's fixed layout; the reader takes every
// attribute present. A library file gives none of the own-file-only elements.
enum class Value { Flag, Inverse, Number, JobName, JobRun };

// Each row sets exactly one of the six member pointers, and the builder functions below see to
// that. Pointers to members let one constant table serve whatever objects the caller passes in
// ParameterTargets.
struct OptionKey {
    const char* element;
    // Tested only on the first row of an element, so all rows of one element must carry the same
    // value.
    bool ownFileOnly;
    const char* lead;
    const char* attribute;
    Value kind;
    const char* format;  // numbers
    const char* tail;
    bool DisplayOptions::*option;
    bool PainterPanelFlags::*panel;
    bool RegionTable::*region;
    double PainterView::*view;
    double PainterFileSettings::*setting;
    JobRef PainterFileSettings::*job;
};

// The only builder that takes the own-file choice as an argument, because display options are
// found in both kinds of element: "shade" belongs to the job's own file, the others may also come
// from the library.
constexpr OptionKey optionFlag(const char* el, bool own, const char* lead, const char* at, bool DisplayOptions::*m,
                               const char* tail = "")
{
    return {el, own, lead, at, Value::Flag, nullptr, tail, m, nullptr, nullptr, nullptr, nullptr, nullptr};
}
// The "poly" attributes store the opposite of "draw all triangle edges".
constexpr OptionKey inverseFlag(const char* el, const char* lead, const char* at, bool DisplayOptions::*m)
{
    return {el, false, lead, at, Value::Inverse, nullptr, "", m, nullptr, nullptr, nullptr, nullptr, nullptr};
}
constexpr OptionKey panelFlag(const char* el, const char* lead, const char* at, bool PainterPanelFlags::*m,
                              const char* tail = "")
{
    return {el, false, lead, at, Value::Flag, nullptr, tail, nullptr, m, nullptr, nullptr, nullptr, nullptr};
}
constexpr OptionKey regionFlag(const char* el, const char* lead, const char* at, bool RegionTable::*m,
                               const char* tail = "")
{
    return {el, false, lead, at, Value::Flag, nullptr, tail, nullptr, nullptr, m, nullptr, nullptr, nullptr};
}
constexpr OptionKey viewNumber(const char* el, const char* lead, const char* at, const char* format,
                               double PainterView::*m, const char* tail = "")
{
    return {el, true, lead, at, Value::Number, format, tail, nullptr, nullptr, nullptr, m, nullptr, nullptr};
}
constexpr OptionKey settingNumber(const char* el, const char* lead, const char* at, const char* format,
                                  double PainterFileSettings::*m)
{
    return {el, true, lead, at, Value::Number, format, "", nullptr, nullptr, nullptr, nullptr, m, nullptr};
}
constexpr OptionKey jobText(const char* el, const char* lead, const char* at, Value kind, JobRef PainterFileSettings::*m,
                            const char* tail = "")
{
    return {el, true, lead, at, kind, nullptr, tail, nullptr, nullptr, nullptr, nullptr, nullptr, m};
}

// The last row of each element must end with this or the wide form. Without it the tag stays open
// and the next element's text would run into it.
constexpr const char* END = " />\n";
constexpr const char* WIDE_END = "  />\n";

// Rows of one element must stay next to each other, as a change of name between neighbouring rows
// is what starts a new element. The first three rows give, for example, <shade shading="true"
// backpaint="false", then a new line with backpoly="true" and the closing mark. One element may
// mix targets: "axis" fills display options, panel flags and the region table.
const OptionKey OPTION_KEYS[] = {
    optionFlag("shade", true, " ", "shading", &DisplayOptions::shading),
    optionFlag("shade", true, "     ", "backpaint", &DisplayOptions::paintBackFaces),
    optionFlag("shade", true, "\n          ", "backpoly", &DisplayOptions::fillBackFaces, END),

    optionFlag("show", false, " ", "points", &DisplayOptions::allPoints),
    inverseFlag("show", "       ", "poly", &DisplayOptions::triangleEdges),
    optionFlag("show", false, "\n         ", "blobs", &DisplayOptions::blobs),
    optionFlag("show", false, "        ", "tids", &DisplayOptions::triangleNumbers),
    optionFlag("show", false, "\n         ", "layerID", &DisplayOptions::layerNumbers),
    optionFlag("show", false, "      ", "breaklines", &DisplayOptions::breaklines, END),

    inverseFlag("map", " ", "poly", &DisplayOptions::overviewEdges),
    optionFlag("map", false, "          ", "breaklines", &DisplayOptions::overviewBreaklines),
    optionFlag("map", false, "\n        ", "shading", &DisplayOptions::overviewShading, WIDE_END),

    optionFlag("drain", false, " ", "catchment", &DisplayOptions::catchment),
    optionFlag("drain", false, "   ", "streams", &DisplayOptions::streams),
    optionFlag("drain", false, "\n          ", "ridges", &DisplayOptions::ridges),
    optionFlag("drain", false, "      ", "direction", &DisplayOptions::flowDirection, END),

    optionFlag("axis", false, " ", "draw", &DisplayOptions::axis),
    panelFlag("axis", " ", "axis3d", &PainterPanelFlags::axis3d),
    regionFlag("axis", "\n         ", "tidy", &RegionTable::tidy),
    optionFlag("axis", false, " ", "rotate", &DisplayOptions::overviewFollowsRotation),
    regionFlag("axis", "\n         ", "generate", &RegionTable::generate, END),

    viewNumber("eye", " ", "north", "%.5f", &PainterView::cy),
    viewNumber("eye", "  ", "east", "%.5f", &PainterView::cx),
    settingNumber("eye", "  ", "level", "%.5f", &PainterFileSettings::eyeLevel),
    viewNumber("eye", "\n        ", "bear", "%.4f", &PainterView::bearing),
    viewNumber("eye", "   ", "tilt", "%.4f", &PainterView::tilt, END),

    viewNumber("model", " ", "north", "%.5f", &PainterView::py),
    viewNumber("model", "  ", "east", "%.5f", &PainterView::px),
    viewNumber("model", "  ", "level", "%.5f", &PainterView::pz, WIDE_END),

    panelFlag("panel", " ", "view", &PainterPanelFlags::view),
    panelFlag("panel", "         ", "area", &PainterPanelFlags::area),
    panelFlag("panel", "\n          ", "check", &PainterPanelFlags::check),
    panelFlag("panel", "\n          ", "depthtable", &PainterPanelFlags::depthTable),
    panelFlag("panel", "   ", "depthctl", &PainterPanelFlags::depthCtl),
    panelFlag("panel", "\n          ", "plan", &PainterPanelFlags::plan),
    panelFlag("panel", "         ", "info", &PainterPanelFlags::info),
    panelFlag("panel", "\n          ", "layernames", &PainterPanelFlags::layerNames),
    panelFlag("panel", "   ", "volume", &PainterPanelFlags::volume),
    panelFlag("panel", "\n          ", "legend", &PainterPanelFlags::legend, END),

    jobText("current", "    ", "job", Value::JobName, &PainterFileSettings::currentJob),
    jobText("current", "   ", "run", Value::JobRun, &PainterFileSettings::currentJob, END),

    jobText("reference", "  ", "job", Value::JobName, &PainterFileSettings::referenceJob),
    jobText("reference", "   ", "run", Value::JobRun, &PainterFileSettings::referenceJob, END),
};

// Callers dereference the result untested, which holds because they ask only for Flag and Inverse
// rows and each of those has one of these three pointers. Null is left for the other kinds.
bool* flagOf(const OptionKey& k, ParameterTargets& t)
{
    if (k.option) return &(t.view.options.*k.option);
    if (k.panel) return &(t.settings.panels.*k.panel);
    if (k.region) return &(t.regions.*k.region);
    return nullptr;
}

// The counterpart for Number rows. Both sources are needed within one element: the "level" of
// "eye" lives in the settings, its other values in the view.
double* numberOf(const OptionKey& k, ParameterTargets& t)
{
    if (k.view) return &(t.view.*k.view);
    if (k.setting) return &(t.settings.*k.setting);
    return nullptr;
}

// One attribute present in `e` into its setting; false when it is missing.
bool readOption(const TiXmlElement* e, const OptionKey& k, ParameterTargets& t)
{
    const char* v = e->Attribute(k.attribute);
    if (!v) return false;
    switch (k.kind) {
    case Value::Flag: *flagOf(k, t) = readFlag(v); break;
    // The writer negates again, so the value survives a round trip: poly="true" clears
    // triangleEdges, and a cleared triangleEdges is written as poly="true".
    case Value::Inverse: *flagOf(k, t) = !readFlag(v); break;
    case Value::Number: *numberOf(k, t) = readNumber(v); break;
    // Longer names are cut to JOB_NAME_MAX bytes instead of being refused.
    case Value::JobName: (t.settings.*k.job).job = std::string(v).substr(0, JOB_NAME_MAX); break;
    // A run is a single character: "12" gives '1', and an empty attribute gives the terminating
    // zero, which runText turns back into an empty string.
    case Value::JobRun: (t.settings.*k.job).run = v[0]; break;
    }
    return true;
}

// The option elements of the file in table order, each element found counted in `records`.
bool readOptions(const TiXmlElement* root, bool own, ParameterTargets& t, int& records)
{
    const TiXmlElement* e = nullptr;
    const char* current = nullptr;
    for (const OptionKey& k : OPTION_KEYS) {
        // The names are compared by content, since equal string literals need not share one
        // address.
        if (!current || std::strcmp(current, k.element) != 0) {
            current = k.element;
            // Looked up once per element and reused for its remaining rows. Null, either because
            // the element is absent or because a library file may not supply it, makes all those
            // rows leave their targets unchanged.
            e = own || !k.ownFileOnly ? root->FirstChildElement(k.element) : nullptr;
            if (e) ++records;
        }
        if (e) readOption(e, k, t);
    }
    return true;
}

// A zero run has to become an empty string; a one-character string holding it would put a zero
// byte into file names and file text.
std::string runText(char run) { return run ? std::string(1, run) : std::string(); }

// The option elements as text, each in its fixed layout.
bool writeOptions(std::string& out, ParameterTargets& t)
{
    const char* current = nullptr;
    for (const OptionKey& k : OPTION_KEYS) {
        if (!current || std::strcmp(current, k.element) != 0) {
            current = k.element;
            out += "   <";
            out += k.element;
        }
        out += k.lead;
        out += k.attribute;
        out += "=\"";
        switch (k.kind) {
        case Value::Flag: out += boolText(*flagOf(k, t)); break;
        case Value::Inverse: out += boolText(!*flagOf(k, t)); break;
        // The row's own format sets the precision, so a coordinate of 12.5 is written as 12.50000
        // and an angle of 12.5 as 12.5000.
        case Value::Number: appendf(out, k.format, *numberOf(k, t)); break;
        case Value::JobName: out += escapeXml((t.settings.*k.job).job); break;
        case Value::JobRun: out += escapeXml(runText((t.settings.*k.job).run)); break;
        }
        out += "\"";
        out += k.tail;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Value rules and text helpers

bool readFlag(const char* value)
{
    if (!value) return false;
    std::string s(value);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The whole text must match: "TRUE" is true, but "1", "yes" and " true" are all false.
    return s == "true";
}

// Skips leading space, takes one optional sign and reads decimal digits up to the first other
// character: " -12px" gives -12, while "abc" and an empty string give 0. Leading zeros do not mean
// octal, so "010" is 10.
long readInteger(const char* value)
{
    if (!value) return 0;
    const char* p = value;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        int d = *p - '0';
        // Tests before multiplying, as signed overflow is undefined. With a 64-bit long and n =
        // 922337203685477580, a next digit of 7 gives exactly LONG_MAX and is accepted, while 8
        // makes the right side one smaller than n and the value sticks at LONG_MAX.
        if (n > (LONG_MAX - d) / 10) {
            n = LONG_MAX;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
            break;
        }
        n = n * 10 + d;
    }
    // n never exceeds LONG_MAX, so negating it cannot overflow; very large negative input ends at
    // -LONG_MAX.
    return negative ? -n : n;
}

double readNumber(const char* value)
{
    double v;
    readDecimal(value, v);
    return v;
}

std::string escapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Each input character is handled once, so the ampersands added here are not escaped again:
    // a<b & c becomes a&lt;b &amp; c. Apostrophes pass unchanged, which suits attributes written
    // in double quotes, and so do the bytes of UTF-8 characters.
    for (char c : text) {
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

namespace {
// the job's file of these letters; one there in another letter case is the one read, so it is
// the one written too
std::string jobFileName(const std::string& jobPath, const std::string& jobName, const char* letters, char run)
{
    // For path /jobs/a, name pit and letters .ol, run '1' asks for /jobs/a/pit.ol1 and a zero run
    // for /jobs/a/pit.ol.
    return existingLetterCase(jobPath + "/" + jobName + letters + runText(run));
}
}  // namespace

std::string layerFileName(const std::string& jobPath, const std::string& jobName, char run)
{
    return jobFileName(jobPath, jobName, ".ol", run);
}

std::string parameterFileName(const std::string& jobPath, const std::string& jobName, char run)
{
    return jobFileName(jobPath, jobName, ".ot", run);
}

std::string libraryFile(const std::string& libraryPath, const char* fileName)
{
    // Avoids a doubled slash: /lib and /lib/ give the same file name.
    if (!libraryPath.empty() && libraryPath.back() == '/') return libraryPath + fileName;
    return libraryPath + "/" + fileName;
}

// ---------------------------------------------------------------------------------------------
// Layer file

bool writeLayerFile(const std::string& name, const RegionTable& regions, PainterFileSettings& settings, FileClock clock)
{
    traceLog("Save triangle lay  <");
    traceLog(name.c_str());
    traceLog("> \n");
    std::string date, time;
    clock(date, time);
    std::string out;
    out += "<?xml version=\"1.0\">\n";
    appendf(out, "<orvel_triangle_lay file=\"%s\" date=\"%s\" time=\"%s\">\n", escapeXml(name).c_str(),
            date.c_str(), time.c_str());
    out += "  <name_of_layer>\n";
    // All 256 layers are written, named or not. The colour is padded to three digits, so layer 7
    // appears as "007", which readInteger takes back as 7.
    for (int L = 0; L < 256; ++L)
        appendf(out, "     <layer colour=\"%3.3d\" name=\"%s\" texture=\"%d\" />\n", L,
                escapeXml(regions.layers[L].name).c_str(), regions.layers[L].texture);
    out += "   </name_of_layer>\n";
    out += "</orvel_triangle_lay>\n";
    // The order matters: the old file is checked and, if need be, copied before the replacement,
    // and a failed copy stops the write so that the old content stays in place.
    bool ok = keepUnreadable(name, LAYER_ROOT) && writeWholeFile(name, out);
    settings.layerNamesChanged = false;
    return ok;
}

bool readLayerFile(const std::string& requested, const std::string& libraryPath, RegionTable& regions)
{
    std::string name = requested;
    traceLog("Triangle layer file <");
    traceLog(name.c_str());
    traceLog("> ");
    // Only a file that cannot be opened leads to the library. One that opens but does not parse
    // keeps its name, and the function ends with false further down instead of loading library
    // names.
    if (!canReadFile(name)) {
        reportUnreadable(name, LAYER_FILE);
        name = libraryFile(libraryPath, LIBRARY_LAYER_FILE);
        traceLog("\n not found trying <");
        traceLog(name.c_str());
        traceLog("> ");
    }
    traceLog("\n");
    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    if (loadXml(name, doc)) {
        traceLog("loaded\n");
        root = doc.FirstChildElement(LAYER_ROOT);
    }
    if (!root) {
        // An unchanged name means it was the job's own file that opened but failed to parse. A
        // library file that fails is only logged, since this program part writes nothing over it
        // here.
        if (name == requested) reportUnreadable(name, LAYER_FILE);
        traceLog("file failed to open ignored\n");
        return false;
    }
    int count = 0;
    if (const TiXmlElement* list = root->FirstChildElement("name_of_layer")) {
        for (const TiXmlElement* e = list->FirstChildElement("layer"); e; e = e->NextSiblingElement("layer")) {
            const char* colour = e->Attribute("colour");
            if (!colour) continue;
            long L = readInteger(colour);
            // The colour is used as an index into the 256 layers, so values outside are dropped
            // and not counted. If a layer is listed twice, the later entry wins.
            if (L < 0 || L > 255) continue;
            ++count;
            LayerRegion& g = regions.layers[L];
            // Defaults go in before the attributes are read, so a listed layer without a name
            // becomes "not set" and does not keep an earlier one. Layers that are not listed are
            // left as they were.
            g.texture = 0;
            g.name = "not set";
            if (const char* v = e->Attribute("name")) g.name = cutLayerName(v);
            if (const char* v = e->Attribute("texture"))
                g.texture = int32_t(std::clamp<long>(readInteger(v), INT32_MIN, INT32_MAX));
        }
    }
    traceLogf("%d records read\nclosing\n", count);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameter file, reading

bool readPainterParameters(const std::string& requested, const std::string& libraryPath, ParameterTargets t)
{
    RangeTable& ranges = t.ranges;
    // readRangeRow appends at the count, so without this reset a second load would add its rows
    // behind the first. The rows themselves are not cleared, which is why a bound read as 0 can
    // keep the position's earlier value. A set whose group is missing ends up empty.
    for (int& c : ranges.count) c = 0;
    ranges.firstRow = 0;
    ranges.focusRow = 1;

    std::string name = requested;
    bool own = true;
    traceLog("Corvanis Parameters <");
    traceLog(name.c_str());
    traceLog("> ");
    if (!canReadFile(name)) {
        reportUnreadable(name, PARAMETER_FILE);
        name = libraryFile(libraryPath, LIBRARY_PARAMETER_FILE);
        // From here on, layer visibility, volumes and the own-file option elements are skipped;
        // apply mode, ranges and the remaining options are still taken.
        own = false;
        traceLog("\n not found trying <");
        traceLog(name.c_str());
        traceLog("> ");
    }
    traceLog("\n");

    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    if (loadXml(name, doc)) root = doc.FirstChildElement(PARAMETER_ROOT);
    if (!root) {
        if (own) reportUnreadable(name, PARAMETER_FILE);
        // The counts were already zeroed above, so the start ranges are installed to leave the
        // table usable. The view, palette, regions and settings are not touched on this path.
        installDefaultRanges(ranges);
        traceLog("filing failed.\nparameters unchanged.\n");
        return false;
    }

    int records = 0;

    if (own)
        if (const TiXmlElement* list = root->FirstChildElement("name_of_layer")) {
            ++records;
            for (const TiXmlElement* e = list->FirstChildElement("layer"); e; e = e->NextSiblingElement("layer")) {
                long L;
                if (!attrInteger(e, "colour", L) || L < 0 || L > 255) continue;
                ++records;
                // Cleared first, so a listed layer without "hide" or "freeze" becomes shown and
                // unfrozen; layers not listed keep their state.
                t.palette.hidden[L] = false;
                t.palette.frozen[L] = false;
                attrFlag(e, "hide", t.palette.hidden[L]);
                attrFlag(e, "freeze", t.palette.frozen[L]);
            }
        }

    if (const TiXmlElement* e = root->FirstChildElement("apply")) {
        ++records;
        long mode;
        // The stored mode always stays within the five known ones: 3 is taken as it is, 7 or -1
        // becomes 0. Without the element or the attribute the earlier mode remains.
        if (attrInteger(e, "mode", mode)) ranges.applyMode = (mode >= 0 && mode <= 4) ? int(mode) : 0;
    }

    for (const RangeElement& re : RANGE_ELEMENTS) {
        const TiXmlElement* group = root->FirstChildElement(re.group);
        if (!group) continue;
        ++records;
        if (double* inc = incrementOf(ranges, re.set)) {
            double v;
            // The level and aspect increments must be positive, so increment="0" leaves the
            // earlier value there, whereas the slope increment accepts zero and negative numbers.
            if (attrNumber(group, "increment", v) && (re.set == RANGE_SLOPE || v > 0)) *inc = v;
        }
        for (const TiXmlElement* e = group->FirstChildElement(re.row); e; e = e->NextSiblingElement(re.row)) {
            readRangeRow(e, ranges, re.set);
            ++records;
        }
    }

    if (own)
        if (const TiXmlElement* vol = root->FirstChildElement("volumes")) {
            ++records;
            RegionTable& r = t.regions;
            // Slices are appended below, so every layer starts from none; a layer the file does
            // not mention therefore ends with no slices.
            for (LayerRegion& g : r.layers) g.sliceCount = 0;
            double v;
            if (attrNumber(vol, "increment", v) && v > 0) r.volumeIncrement = v;
            // Negative heights are accepted here, unlike the volume increment; only zero keeps the
            // earlier value.
            if (attrNumber(vol, "extraheight", v) && v != 0) r.extraHeight = v;
            // Both live outside the loops, so a missing attribute repeats the last one read: a
            // catchment without "number" adds to the preceding layer, and a slice without "level"
            // takes the preceding slice's level.
            long layer = 0;
            double level = 0;
            for (const TiXmlElement* c = vol->FirstChildElement("catchment"); c;
                 c = c->NextSiblingElement("catchment")) {
                ++records;
                attrInteger(c, "number", layer);
                for (const TiXmlElement* s = c->FirstChildElement("slice"); s; s = s->NextSiblingElement("slice")) {
                    attrNumber(s, "level", level);
                    if (layer < 0 || layer > 255) continue;
                    LayerRegion& g = r.layers[layer];
                    int n = g.sliceCount;
                    // The room has to exist before index n is written; when it cannot be had, the
                    // slice is dropped and the reading goes on.
                    if (!ensureSliceCapacity(g, n + 1)) continue;
                    Slice fresh;
                    // The level is the only slice value taken from the file; the areas and volumes
                    // the writer puts beside it are not read back.
                    fresh.level = level;
                    g.slices[size_t(n)] = fresh;
                    g.sliceCount = n + 1;
                    ++records;
                }
            }
        }

    readOptions(root, own, t, records);
    traceLogf("%d records read\nclosing %s\n", records,
              own ? "All job parameters" : "only global values used from library file");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameter file, writing

bool writePainterParameters(const std::string& name, ParameterTargets t, PainterModel& m, FileClock clock)
{
    traceLog("Save Corvanis parameter file <");
    traceLog(name.c_str());
    traceLog("> \n");
    // fail before any work, as an unwritable file writes nothing; the check creates nothing, so
    // an interrupted write leaves the previous file as it was
    if (!canReplaceFile(name)) {
        t.settings.parametersChanged = false;
        return false;
    }

    RegionTable& r = t.regions;
    r.generateRequest = r.generate;
    // The slice rows below print stored results, so stale ones are recomputed before any text is
    // built, areas first and then volumes.
    if (m.areasChanged) computeLayerAreas(r, m);
    if (m.volumesChanged) computeVolumes(r, m);

    const RangeTable& ranges = t.ranges;
    std::string date, time;
    clock(date, time);

    std::string out;
    out += "<?xml version=\"1.0\">\n";
    appendf(out, "<orvel_corvanis_param file=\"%s\" date=\"%s\" time=\"%s\">\n", escapeXml(name).c_str(),
            date.c_str(), time.c_str());
    out += "    <name_of_layer>\n";
    for (int L = 0; L < 256; ++L)
        appendf(out, "        <layer colour=\"%3.3d\" hide=\"%s\" freeze=\"%s\" />\n", L,
                boolText(t.palette.hidden[L]), boolText(t.palette.frozen[L]));
    out += "    </name_of_layer>\n";
    appendf(out, "    <apply mode=%d />\n", ranges.applyMode);

    auto rows = [&](RangeSet set, const char* element) {
        // Limiting the count to the capacity keeps the index inside the array even if the two
        // disagree.
        int n = std::min(ranges.count[set], rangeCapacity(ranges));
        for (int i = 0; i < n; ++i) {
            const RangeRow& row = ranges.rows[size_t(i)];
            // Bounds are stored to four decimals, so 1.23456 comes back as 1.2346 after a save and
            // a load.
            appendf(out, "        <%s colour=\"%3.3d\" flag=\"%1s\" from=\"%.4f\" to=\"%.4f\" />\n", element,
                    row.colour[set], boolText(row.flag[set] != 0), row.from[set], row.to[set]);
        }
    };
    // the sets in the reader's order; every set but the depth set has an increment
    for (const RangeElement& re : RANGE_ELEMENTS) {
        // Goes through t.ranges because incrementOf needs a table it may hand out for writing; it
        // is the same object as the const reference above.
        if (const double* increment = incrementOf(t.ranges, re.set))
            appendf(out, "    <%s increment=\"%.4f\" >\n", re.group, *increment);
        else
            appendf(out, "    <%s>\n", re.group);
        rows(re.set, re.row);
        appendf(out, "    </%s>\n", re.group);
    }

    appendf(out, "  <volumes increment=\"%.4f\" extraheight=\"%.4f\">\n", r.volumeIncrement, r.extraHeight);
    for (int L = 0; L < 256; ++L) {
        const LayerRegion& g = r.layers[L];
        // Empty layers are left out entirely, and the reader's reset then gives them no slices.
        if (g.empty) continue;
        appendf(out, "    <catchment name=\"%s\" number=\"%d\">\n", escapeXml(g.name).c_str(), L);
        int n = std::min<int>(g.sliceCount, int(g.slices.size()));
        for (int k = 0; k < n; ++k) {
            const Slice& s = g.slices[size_t(k)];
            appendf(out,
                    "      <slice level=\"%.3f\" areaAir=\"%.2f\" areaSoil=\"%.2f\" surfaceAir=\"%.2f\" "
                    "surfaceSoil=\"%.2f\" volumeAir=\"%.2f\" volumeSoil=\"%.2f\" />\n",
                    s.level, s.areaAir, s.areaSoil, s.surfaceAir, s.surfaceSoil, s.volumeAir, s.volumeSoil);
        }
        out += "    </catchment>\n";
    }
    out += "   </volumes>\n";

    writeOptions(out, t);
    out += "</orvel_corvanis_param>\n";

    bool ok = keepUnreadable(name, PARAMETER_ROOT) && writeWholeFile(name, out);
    t.settings.parametersChanged = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Volume table

bool writeVolumeFile(const std::string& name, const RegionTable& regions, FileClock clock)
{
    traceLog("Save Corvanis volumes <");
    traceLog(name.c_str());
    traceLog("> \n");
    std::string date, time;
    clock(date, time);
    std::string out;
    appendf(out, "Orvel_Corvanis volume file <%s> increment=\"%.4f\" extraheight=\"%.4f\" ", name.c_str(),
            regions.volumeIncrement, regions.extraHeight);
    appendf(out, " on %s", date.c_str());
    appendf(out, " at %s \n", time.c_str());
    for (int L = 0; L < 256; ++L) {
        const LayerRegion& g = regions.layers[L];
        // Stricter than the parameter file, which writes a catchment element for a layer without
        // slices: here each line is a slice, so such a layer has nothing to print.
        if (g.empty || g.sliceCount <= 0) continue;
        // a quote inside a field is doubled, so a name cannot end its field early
        std::string quoted;
        // A layer named 6" pipe is written as "6"" pipe", the usual quoting in comma-separated
        // files.
        for (char c : g.name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        int n = std::min<int>(g.sliceCount, int(g.slices.size()));
        for (int k = 0; k < n; ++k) {
            const Slice& s = g.slices[size_t(k)];
            // The name and layer number are repeated on every line, so each slice can be read
            // without the lines before it.
            appendf(out, "\"%s\",%d,%.3f,%.3f,%.3f,%.3f,%.2f,%.3f,%.3f\n", quoted.c_str(), L, s.level, s.areaAir,
                    s.areaSoil, s.surfaceAir, s.surfaceSoil, s.volumeAir, s.volumeSoil);
        }
    }
    out += "end of file\n";
    // No earlier file is kept as a copy here: the table is produced from the regions alone and
    // simply replaces what was there.
    return writeWholeFile(name, out);
}
