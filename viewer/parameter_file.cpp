// SPDX-License-Identifier: GPL-3.0-or-later
// Sections: value rules; the tables of elements and attributes; reading; writing.
#include "viewer/parameter_file.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#include "platform/core/decimal.h"
#include "platform/core/temp_file.h"
#include "platform/core/trace.h"
#include "platform/core/xml_text.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Value rules

constexpr const char* kLibraryFile = "scenor.uh";  // in the library: read when the job has none
constexpr size_t kMaxValue = 511;  // longer attribute values are cut before they are read
constexpr size_t kNameMax = FURNITURE_NAME_BYTES - 1;
constexpr size_t kPathMax = FURNITURE_PATH_BYTES - 1;

// Length of the whole UTF-8 character (lead byte and its continuation bytes) at text[i], or 0
// when the byte starts none; such a byte is then a character of its own.
size_t utf8Length(const std::string& text, size_t i)
{
    unsigned char b = (unsigned char)text[i];
    size_t n = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (n <= 1) return n;
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if (((unsigned char)text[i + k] & 0xC0) != 0x80) return 0;
    return n;
}

bool readFlag(const char* value)
{
    if (strlen(value) != 4) return false;
    char lower[5];
    for (int i = 0; i < 5; ++i) lower[i] = char(tolower((unsigned char)value[i]));
    return strcmp(lower, "true") == 0;
}

// The leading whole number (blanks, a sign, digits), saturated to the long long range; 0 when
// there is none. `end` is left after the last character taken.
long long readInteger(const char* value, const char** end = nullptr)
{
    const char* p = value;
    while (isspace((unsigned char)*p)) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    long long n = 0;
    for (; isdigit((unsigned char)*p); ++p) {
        int d = *p - '0';
        n = n > (LLONG_MAX - d) / 10 ? LLONG_MAX : n * 10 + d;
    }
    if (end) *end = p == digits ? value : p;
    return negative ? -n : n;
}

// The leading plain decimal number; 0 when there is none or it is not finite.
double decimalOf(const char* value)
{
    double v;
    readDecimal(value, v);
    return v;
}

// Up to three numbers separated by commas (red, green, blue); fewer than two give black. Each
// part keeps its low byte, as the colour packs them.
unsigned readColour(const char* value)
{
    long long part[3] = {0, 0, 0};
    int n = 0;
    const char* p = value;
    while (n < 3) {
        const char* end;
        part[n] = readInteger(p, &end);
        if (end == p) break;
        ++n;
        if (*end != ',') break;
        p = end + 1;
    }
    if (n < 2) return 0;
    return unsigned(part[0] & 0xFF) | unsigned(part[1] & 0xFF) << 8 | unsigned(part[2] & 0xFF) << 16;
}

// A whole number of a double: truncated, clamped to the int range, 0 for not-a-number.
int wholeNumber(double v)
{
    if (std::isnan(v)) return 0;
    if (v <= double(INT_MIN)) return INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return int(v);
}

const char* flagText(bool b) { return b ? "true" : "false"; }

// The attribute's value, cut to kMaxValue; nullptr when the element has no such attribute.
const char* attributeValue(const TiXmlElement* e, const char* name, std::string& cut)
{
    const char* v = e->Attribute(name);
    if (!v || strlen(v) <= kMaxValue) return v;
    cut = cutText(v, kMaxValue);
    return cut.c_str();
}

// ---------------------------------------------------------------------------------------------
// The tables: one row per attribute, in written order; the reader and the writer both loop
// over them. Exactly one member pointer of a row is set.

enum class Kind { Flag, Colour, Real3, Real4, Time, Text };

// An attribute of the panel, pen, palette, draw, colourby or print element.
struct SettingAttr {
    const char* name;
    const char* equals;  // "=", with the spacing some attributes are written with
    Kind kind;
    bool PanelFlags::*panel;
    unsigned SystemPens::*pen;
    bool PaletteChoice::*palette;
    bool DisplaySwitches::*show;
    bool PrintFlags::*print;
};

constexpr SettingAttr panelAttr(const char* n, bool PanelFlags::*m)
{
    return {n, "=", Kind::Flag, m, nullptr, nullptr, nullptr, nullptr};
}
constexpr SettingAttr penAttr(const char* n, unsigned SystemPens::*m, const char* eq = "=")
{
    return {n, eq, Kind::Colour, nullptr, m, nullptr, nullptr, nullptr};
}
constexpr SettingAttr paletteAttr(const char* n, bool PaletteChoice::*m)
{
    return {n, "=", Kind::Flag, nullptr, nullptr, m, nullptr, nullptr};
}
constexpr SettingAttr showAttr(const char* n, bool DisplaySwitches::*m)
{
    return {n, "=", Kind::Flag, nullptr, nullptr, nullptr, m, nullptr};
}
constexpr SettingAttr printAttr(const char* n, bool PrintFlags::*m)
{
    return {n, "=", Kind::Flag, nullptr, nullptr, nullptr, nullptr, m};
}

const SettingAttr kPanelAttrs[] = {
    panelAttr("plan", &PanelFlags::planShown),           panelAttr("parameters", &PanelFlags::parametersShown),
    panelAttr("legend", &PanelFlags::legendShown),       panelAttr("furniture", &PanelFlags::furnitureShown),
    panelAttr("drive", &PanelFlags::drivingShown),       panelAttr("light", &PanelFlags::lightShown),
    panelAttr("layer", &PanelFlags::layersShown),        panelAttr("move", &PanelFlags::moveShown),
};
const SettingAttr kPenAttrs[] = {
    penAttr("black", &SystemPens::black),        penAttr("marker", &SystemPens::marker),
    penAttr("travel", &SystemPens::travel, "= "), penAttr("grid", &SystemPens::grid),
    penAttr("contour", &SystemPens::contour),    penAttr("edge", &SystemPens::edge, "=  "),
    penAttr("breakline", &SystemPens::breakline, "=  "), penAttr("stream", &SystemPens::stream),
    penAttr("ridge", &SystemPens::ridge),        penAttr("flow", &SystemPens::flow),
};
const SettingAttr kPaletteAttrs[] = {
    paletteAttr("grey", &PaletteChoice::grey), paletteAttr("all", &PaletteChoice::all),
    paletteAttr("red", &PaletteChoice::red),   paletteAttr("green", &PaletteChoice::green),
    paletteAttr("blue", &PaletteChoice::blue),
};
const SettingAttr kDrawAttrs[] = {
    showAttr("shade", &DisplaySwitches::Shade),      showAttr("grids", &DisplaySwitches::grid),
    showAttr("edges", &DisplaySwitches::edge),       showAttr("breaklines", &DisplaySwitches::brk),
    showAttr("ridges", &DisplaySwitches::ridge),     showAttr("streams", &DisplaySwitches::stream),
    showAttr("contours", &DisplaySwitches::cont),    showAttr("flows", &DisplaySwitches::flow),
    showAttr("furniture", &DisplaySwitches::Furniture),
};
const SettingAttr kColourAttrs[] = {
    showAttr("layer", &DisplaySwitches::layer),   showAttr("height", &DisplaySwitches::height),
    showAttr("aspect", &DisplaySwitches::aspect), showAttr("grey", &DisplaySwitches::grey),
};
const SettingAttr kPrintAttrs[] = {
    printAttr("title", &PrintFlags::title), printAttr("logo", &PrintFlags::logo),
    printAttr("userlogo", &PrintFlags::userLogo),
};

struct SettingElement {
    const char* name;      // as written
    const char* alsoRead;  // a second spelling the reader takes, or nullptr
    const char* open;      // the text before the first attribute
    const char* close;     // the text after the last
    std::span<const SettingAttr> attrs;
};

// The pens were once read under "system_pens" while the writer wrote "systempens": both are read.
const SettingElement kSettingElements[] = {
    {"panel", nullptr, "  <panel  ", " />\n", kPanelAttrs},
    {"systempens", "system_pens", "  <systempens ", "   />\n", kPenAttrs},
    {"palette", nullptr, "  <palette ", " />\n", kPaletteAttrs},
    {"draw", nullptr, "  <draw  ", " />\n", kDrawAttrs},
    {"colourby", nullptr, "  <colourby  ", " />\n", kColourAttrs},
    {"print", nullptr, "  <print  ", " />\n", kPrintAttrs},
};
constexpr const char* kSettingLead = "\n    ";  // before every attribute but the first

// The target only binds references, so one lookup serves the reader and the writer.
bool* flagOf(const SettingAttr& a, const ParameterFileTarget& t)
{
    if (a.panel) return &(t.panels.*a.panel);
    if (a.palette) return &(t.settings.palette.*a.palette);
    if (a.show) return &(t.settings.show.*a.show);
    if (a.print) return &(t.print.*a.print);
    return nullptr;
}

// An attribute of a furniture object's element.
struct ObjectAttr {
    const char* lead;  // the text before the name
    const char* name;
    Kind kind;
    double FurnitureObject::*real;
    double FurniturePlace::*place;
    bool FurnitureOptions::*option;
    std::string FurnitureObject::*text;
    size_t maxBytes;  // texts: the record's field less its terminating zero
};

constexpr const char* kObjectLead = "\n     ";
constexpr ObjectAttr realAttr(const char* lead, const char* n, double FurnitureObject::*m, Kind k)
{
    return {lead, n, k, m, nullptr, nullptr, nullptr, 0};
}
constexpr ObjectAttr placeAttr(const char* lead, const char* n, double FurniturePlace::*m, Kind k = Kind::Real3)
{
    return {lead, n, k, nullptr, m, nullptr, nullptr, 0};
}
constexpr ObjectAttr optionAttr(const char* n, bool FurnitureOptions::*m)
{
    return {kObjectLead, n, Kind::Flag, nullptr, nullptr, m, nullptr, 0};
}
constexpr ObjectAttr textAttr(const char* n, std::string FurnitureObject::*m, size_t max)
{
    return {kObjectLead, n, Kind::Text, nullptr, nullptr, nullptr, m, max};
}

const ObjectAttr kObjectAttrs[] = {
    realAttr(kObjectLead, "east", &FurnitureObject::east, Kind::Real3),
    realAttr("   ", "north", &FurnitureObject::north, Kind::Real3),
    realAttr("     ", "level", &FurnitureObject::level, Kind::Real3),
    realAttr(kObjectLead, "bear", &FurnitureObject::bear, Kind::Real4),
    realAttr("   ", "tilt", &FurnitureObject::tilt, Kind::Real4),
    realAttr("      ", "height", &FurnitureObject::height, Kind::Real4),
};
const ObjectAttr kPlaceAttrs[] = {
    placeAttr(kObjectLead, "chain", &FurniturePlace::chain),
    placeAttr("  ", "distance", &FurniturePlace::distance),
    placeAttr("  ", "offset", &FurniturePlace::offset),
    placeAttr(kObjectLead, "time", &FurniturePlace::time, Kind::Time),
    placeAttr(kObjectLead, "east", &FurniturePlace::east),
    placeAttr("   ", "north", &FurniturePlace::north),
    placeAttr("     ", "level", &FurniturePlace::level),
};
const ObjectAttr kOptionAttrs[] = {
    optionAttr("show", &FurnitureOptions::show),       optionAttr("shade", &FurnitureOptions::shade),
    optionAttr("edge", &FurnitureOptions::edge),       optionAttr("contour", &FurnitureOptions::contour),
    optionAttr("grid", &FurnitureOptions::grid),       optionAttr("breakline", &FurnitureOptions::breakline),
    optionAttr("flow", &FurnitureOptions::flow),       optionAttr("fly", &FurnitureOptions::fly),
    optionAttr("rotate", &FurnitureOptions::rotate),   optionAttr("tilt", &FurnitureOptions::tilt),
    optionAttr("terrain", &FurnitureOptions::terrain), optionAttr("grade", &FurnitureOptions::grade),
    optionAttr("repeat", &FurnitureOptions::repeat),
};
const ObjectAttr kTextAttrs[] = {
    textAttr("name", &FurnitureObject::name, kNameMax),
    textAttr("terrainfile", &FurnitureObject::terrainfile, kPathMax),
    textAttr("flightfile", &FurnitureObject::flightfile, kPathMax),
};

struct ObjectElement {
    const char* name;
    const char* open;  // up to the opening quote of the number
    std::span<const ObjectAttr> attrs;
    bool releasesFiles;  // a new text means other files: what was loaded goes
};

// In written order; the elements touch different fields, so the order of reading is free.
const ObjectElement kObjectElements[] = {
    {"object", "  <object number=\"", kObjectAttrs, false},
    {"place", "  <place number=\"", kPlaceAttrs, false},
    {"option", "  <option  number=\"", kOptionAttrs, false},
    {"text", " <text number=\"", kTextAttrs, true},
};

// ---------------------------------------------------------------------------------------------
// Reading

std::string libraryFile(const std::string& libraryPath)
{
    if (libraryPath.back() == '/') return libraryPath + kLibraryFile;
    return libraryPath + "/" + kLibraryFile;
}

// The settings elements; returns the number of attributes taken.
int readSettings(const TiXmlElement* root, ParameterFileTarget& t)
{
    int taken = 0;
    for (const SettingElement& el : kSettingElements) {
        for (const char* name : {el.name, el.alsoRead}) {
            const TiXmlElement* e = name ? root->FirstChildElement(name) : nullptr;
            if (!e) continue;
            for (const SettingAttr& a : el.attrs) {
                std::string cut;
                const char* v = attributeValue(e, a.name, cut);
                if (!v) continue;
                if (a.kind == Kind::Colour) t.settings.pens.*a.pen = readColour(v);
                else if (bool* flag = flagOf(a, t)) *flag = readFlag(v);
                ++taken;
            }
        }
    }
    return taken;
}

void readObjectAttr(const ObjectAttr& a, const char* v, FurnitureObject& o)
{
    if (a.kind == Kind::Text) {
        o.*a.text = cutText(v, a.maxBytes);
        return;
    }
    if (!*v) return;  // an empty number or flag keeps what the object had
    if (a.kind == Kind::Flag) o.options.*a.option = readFlag(v);
    else if (a.real) o.*a.real = decimalOf(v);
    else o.place.*a.place = decimalOf(v);
}

void readFurniture(const TiXmlElement* list, FurnitureTable& table)
{
    std::string cut;
    if (const char* v = attributeValue(list, "number", cut); v && *v) {
        long long n = readInteger(v);
        if (n > FURNITURE_MAX_OBJECTS) n = FURNITURE_MAX_OBJECTS;
        if (n >= table.capacity && !growFurnitureTable(table, n))
            traceLog("\nfurniture memory allocation fails\n");
        if (n >= 0 && n < table.capacity) {
            table.count = int(n);
            for (int i = 0; i < table.count; ++i) NewFurniture(table.objects[size_t(i)], i);
        }
    }
    const long long last = std::min<long long>(table.capacity, (long long)table.objects.size()) - 1;
    for (const ObjectElement& el : kObjectElements) {
        for (const TiXmlElement* e = list->FirstChildElement(el.name); e; e = e->NextSiblingElement(el.name)) {
            const char* number = attributeValue(e, "number", cut);
            if (!number || !*number) continue;
            long long k = readInteger(number);
            if (k < 0 || k > last) continue;
            FurnitureObject& o = table.objects[size_t(k)];
            if (el.releasesFiles) releaseFurnitureFiles(o);
            for (const ObjectAttr& a : el.attrs) {
                std::string cutValue;
                if (const char* v = attributeValue(e, a.name, cutValue)) readObjectAttr(a, v, o);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

void writeObjectValue(std::string& out, const ObjectAttr& a, const FurnitureObject& o)
{
    switch (a.kind) {
    case Kind::Real3: appendf(out, "%.3f", a.real ? o.*a.real : o.place.*a.place); break;
    case Kind::Real4: appendf(out, "%.4f", o.*a.real); break;
    case Kind::Time: appendf(out, "%d", wholeNumber(o.place.*a.place)); break;
    case Kind::Flag: out += flagText(o.options.*a.option); break;
    case Kind::Text: out += escapeAttribute(cutText(o.*a.text, a.maxBytes)); break;
    case Kind::Colour: break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Value rules

std::string escapeAttribute(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        size_t n = utf8Length(text, i);
        if (n == 0) {
            // a byte that is no UTF-8 would make the reader lose the whole file: keep it as Latin-1
            appendf(out, "&#x%02X;", (unsigned char)c);
            ++i;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#x0D;"; break;  // the reader turns a bare one into a line end
        default: out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

std::string cutText(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::max<size_t>(utf8Length(text, i), 1);
        if (i + n > maxBytes) break;
        i += n;
        end = i;
    }
    return text.substr(0, end);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool readParameterFile(const std::string& requested, const std::string& libraryPath, ParameterFileTarget& t)
{
    std::string path = requested;
    traceLog("\nScenor parameters file <");
    traceLog(path.c_str());
    traceLog("> ");
    bool found = canReadFile(path);
    // with no library there is no second file to try (not one at the root of the file system)
    if (!found && !libraryPath.empty()) {
        path = libraryFile(libraryPath);
        traceLog("\n not found trying <");
        traceLog(path.c_str());
        traceLog("> ");
        found = canReadFile(path);
    }
    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    std::string text;
    // parsed from our own zero-padded copy: the library's loader over-reads a file that ends
    // inside a UTF-8 sequence
    if (found && readXmlText(path, text) && (doc.Parse(text.c_str()), !doc.Error()))
        root = doc.FirstChildElement("orvel_scenor_parameter");
    if (!root) {
        traceLog("file failed to open ignored\n");
        return false;
    }

    t.furniture.count = 0;
    int taken = readSettings(root, t);
    if (const TiXmlElement* list = root->FirstChildElement("furniture")) readFurniture(list, t.furniture);
    traceLogf("%d records read\nclosing\n", taken);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string parameterFileText(const std::string& path, const ParameterFileTarget& t, const std::string& date,
                              const std::string& time)
{
    std::string out = "<?xml version=\"1.0\" ?>\n";
    out += "<orvel_scenor_parameter file=\"" + escapeAttribute(path) + "\"\n   date=\"" + escapeAttribute(date) +
           "\"\n  time=\"" + escapeAttribute(time) + "\">\n";

    for (const SettingElement& el : kSettingElements) {
        out += el.open;
        for (size_t i = 0; i < el.attrs.size(); ++i) {
            const SettingAttr& a = el.attrs[i];
            if (i > 0) out += kSettingLead;
            out += a.name;
            out += a.equals;
            out += '"';
            if (a.kind == Kind::Colour) {
                unsigned c = t.settings.pens.*a.pen;
                appendf(out, "%u,%u,%u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            } else {
                out += flagText(*flagOf(a, t));
            }
            out += '"';
        }
        out += el.close;
    }

    const FurnitureTable& table = t.furniture;
    int count = std::clamp<int>(table.count, 0, int(table.objects.size()));
    if (count > 0) {
        appendf(out, "  <furniture number=\"%d\" >\n", count);
        for (int k = 0; k < count; ++k) {
            const FurnitureObject& o = table.objects[size_t(k)];
            for (const ObjectElement& el : kObjectElements) {
                appendf(out, "%s%d\"", el.open, k);
                for (const ObjectAttr& a : el.attrs) {
                    out += a.lead;
                    out += a.name;
                    out += "=\"";
                    writeObjectValue(out, a, o);
                    out += '"';
                }
                out += " />\n";
            }
        }
        out += " </furniture>\n";
    }
    out += "</orvel_scenor_parameter>\n";
    return out;
}

bool writeParameterFile(const std::string& path, const ParameterFileTarget& t)
{
    traceLog("\nSave Scenor parameter file <");
    traceLog(path.c_str());
    std::string date, time;
    fileDateTimeNow(date, time);
    // the file keeps the mode of the one it replaces (a new one gets the usual mode for new files)
    if (!replaceFile(path, parameterFileText(path, t, date, time), {.keepMode = true})) return false;
    traceLog("> completed\n");
    return true;
}
