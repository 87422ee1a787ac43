// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/point_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// Turns the bytes of delimited text into survey points, breaklines or a boundary, and reads files
// into such bytes. The three parsers share one path: openTable splits the lines, settles the
// delimiter and decimal sign from the first line that is not blank or a comment, and sets a header
// aside; the data lines then go through splitFields and readField. The first bad line ends a parse
// with false and a message, and the output may then hold the lines read before it. Lines point
// into the caller's bytes, so these must stay alive during the parse.
std::string lower(std::string s)
{
    for (char& c : s) c = char(tolower((unsigned char)c));
    return s;
}

// A view into the bytes without a terminating zero, so the text must be read by its length.
struct Line {
    const char* text;
    size_t length;
    int number;
};

// Lines of the bytes, CR LF or LF; a last line without LF still counts.
std::vector<Line> splitLines(const uint8_t* data, size_t size)
{
    std::vector<Line> lines;
    const char* p = reinterpret_cast<const char*>(data);
    size_t start = 0;
    int number = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || p[i] == '\n') {
            size_t end = i;
            if (end > start && p[end - 1] == '\r') --end;
            ++number;
            if (i < size || end > start) lines.push_back({p + start, end - start, number});
            start = i + 1;
        }
    }
    return lines;
}

bool blankOrComment(const Line& l)
{
    for (size_t i = 0; i < l.length; ++i) {
        char c = l.text[i];
        if (c == '#') return true;
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// The delimiter of the first data line: tab, semicolon or comma when present, else blanks.
char detectDelimiter(const Line& l)
{
    // The order settles lines with several of these signs: "1,5;2,5" splits at the semicolon,
    // which leaves the commas to the numbers.
    for (char d : {'\t', ';', ','})
        if (memchr(l.text, d, l.length)) return d;
    return ' ';
}

// Walks the line once; quotes switch the delimiter off and are dropped themselves. Between blanks
// a run counts as one separator, so "1  2" gives two fields. With another delimiter "1,,2" gives
// three, the middle one empty, which keeps the later columns at their index.
std::vector<std::string> splitFields(const Line& l, char delimiter)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < l.length; ++i) {
        char c = l.text[i];
        if (c == '"') {
            quoted = !quoted;
            // Lets a quoted empty text still count as a field when blanks separate the fields.
            any = true;
        } else if (!quoted && (delimiter == ' ' ? (c == ' ' || c == '\t') : c == delimiter)) {
            if (delimiter != ' ' || any) fields.push_back(field);
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (delimiter != ' ' || any) fields.push_back(field);
    for (auto& f : fields) {
        // Blanks around a field are cut after the split, so the second field of "1, 2" can be read
        // as a number; a field of blanks becomes empty.
        size_t b = f.find_first_not_of(" \t"), e = f.find_last_not_of(" \t");
        f = b == std::string::npos ? std::string() : f.substr(b, e - b + 1);
    }
    return fields;
}

// A number as written in the field: a plain decimal, optionally with a comma as decimal point.
bool parseNumber(std::string text, bool commaDecimal, double& value)
{
    if (commaDecimal) std::replace(text.begin(), text.end(), ',', '.');
    // from_chars takes no leading plus sign, so it is dropped first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up: "12m" stops at the m and is refused. from_chars does accept
    // inf and nan, which readField turns away.
    return ec == std::errc() && end == text.data() + text.size();
}

bool looksNumeric(const std::string& s, bool commaDecimal)
{
    double v;
    return parseNumber(s, commaDecimal, v);
}

// Ignores case, and leaves c as it was when the name is unknown; parsePointText relies on that by
// presetting Skip.
bool columnByName(const std::string& name, PointColumn& c)
{
    std::string n = lower(name);
    static const char* const east[] = {"e", "east", "easting", "x"};
    static const char* const north[] = {"n", "north", "northing", "y"};
    static const char* const level[] = {"z", "level", "elev", "elevation", "height", "h", "rl"};
    static const char* const code[] = {"code", "desc", "description", "feature"};
    static const char* const skip[] = {"id", "-", "point", "pt", "name", "skip"};
    for (auto s : east) if (n == s) return c = PointColumn::East, true;
    for (auto s : north) if (n == s) return c = PointColumn::North, true;
    for (auto s : level) if (n == s) return c = PointColumn::Level, true;
    for (auto s : code) if (n == s) return c = PointColumn::Code, true;
    for (auto s : skip) if (n == s) return c = PointColumn::Skip, true;
    return false;
}

std::string where(const std::string& name, int line)
{
    return name + ": line " + std::to_string(line) + ": ";
}

// The shared part of every text form: the data lines after the header, the delimiter and the
// number form, and the header's fields when there is one.
struct TextTable {
    // Blank and comment lines stay in this list, also after firstData, so the parsers have to skip
    // them as they go.
    std::vector<Line> lines;
    size_t firstData = 0;
    char delimiter = ' ';
    bool commaDecimal = false;
    std::vector<std::string> header;
};

void openTable(const uint8_t* data, size_t size, int numericColumnsNeeded, TextTable& t)
{
    t.lines = splitLines(data, size);
    size_t i = 0;
    while (i < t.lines.size() && blankOrComment(t.lines[i])) ++i;
    if (i == t.lines.size()) {
        t.firstData = i;
        return;
    }
    t.delimiter = detectDelimiter(t.lines[i]);
    std::vector<std::string> fields = splitFields(t.lines[i], t.delimiter);
    // "1234,5;..." : with semicolons between fields a comma is the decimal point
    t.commaDecimal = t.delimiter == ';' && memchr(t.lines[i].text, '.', t.lines[i].length) == nullptr;
    int numeric = 0;
    for (const auto& f : fields) numeric += looksNumeric(f, t.commaDecimal);
    // Too few numbers mark a header: with 3 needed, "id,e,n,z" holds none and is set aside, while
    // "P1,10,20,5" holds three and is data. The cap at the field count lets a short line such as
    // "10,20" pass as data, so that readField can report the missing field.
    if (numeric < std::min<int>(numericColumnsNeeded, int(fields.size()))) {
        t.header = fields;
        ++i;
    }
    t.firstData = i;
}

bool readField(const std::string& name, const Line& l, const std::vector<std::string>& fields, int index,
               const char* what, bool commaDecimal, double& value, std::string& error)
{
    // The index counts from 0 here but is printed from 1, as a user counts fields.
    if (index < 0 || index >= int(fields.size())) {
        error = where(name, l.number) + std::to_string(fields.size()) + " fields, no " + what + " (field " +
                std::to_string(index + 1) + ")";
        return false;
    }
    const std::string& text = fields[size_t(index)];
    if (!parseNumber(text, commaDecimal, value)) {
        error = where(name, l.number) + what + " \"" + text.substr(0, 40) + "\" is not a number";
        return false;
    }
    if (!std::isfinite(value)) {
        error = where(name, l.number) + what + " \"" + text.substr(0, 40) + "\" is not a finite number";
        return false;
    }
    return true;
}

}  // namespace

bool parseColumnList(const std::string& text, std::vector<PointColumn>& columns, std::string& error)
{
    columns.clear();
    size_t start = 0;
    // The <= lets an empty last word through to the name check: "e,n,z," has its last comma at 5,
    // so start becomes 6, the text's length, and the list is refused for the word "".
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        PointColumn c;
        if (!columnByName(word, c)) {
            error = "--columns: \"" + word + "\" is not a column name (e, n, z, code, id or -)";
            return false;
        }
        columns.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    int e = 0, n = 0, z = 0;
    for (auto c : columns) {
        e += c == PointColumn::East;
        n += c == PointColumn::North;
        z += c == PointColumn::Level;
    }
    // Only the coordinates are counted; code and skipped columns may be absent or repeated.
    if (e != 1 || n != 1 || z != 1) {
        error = "--columns: the list must name e, n and z once each";
        return false;
    }
    return true;
}

bool parsePointText(const std::string& name, const uint8_t* data, size_t size, const std::vector<PointColumn>& columns,
                    SurveyPoints& out, std::string& error)
{
    out = SurveyPoints{};
    TextTable t;
    openTable(data, size, 3, t);
    // A list given by the caller wins over the header; without one a usable header decides, and
    // failing that the fixed order below. A header line is left out of the data in each case.
    std::vector<PointColumn> order = columns;
    if (order.empty() && !t.header.empty()) {
        std::vector<PointColumn> named;
        int east = 0, north = 0, level = 0;
        for (const auto& h : t.header) {
            PointColumn c = PointColumn::Skip;
            // An unknown heading leaves c at Skip, so the column is not read but still holds its
            // place in the order.
            columnByName(h, c);
            east += c == PointColumn::East;
            north += c == PointColumn::North;
            level += c == PointColumn::Level;
            named.push_back(c);
        }
        // a header naming each coordinate once gives the order; anything else is not trusted
        if (east == 1 && north == 1 && level == 1) order = named;
    }
    if (order.empty()) order = {PointColumn::East, PointColumn::North, PointColumn::Level, PointColumn::Code};
    int east = -1, north = -1, level = -1, code = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == PointColumn::East) east = int(i);
        if (order[i] == PointColumn::North) north = int(i);
        if (order[i] == PointColumn::Level) level = int(i);
        // Of several code columns the last one is taken.
        if (order[i] == PointColumn::Code) code = int(i);
    }
    bool anyCode = false;
    for (size_t i = t.firstData; i < t.lines.size(); ++i) {
        const Line& l = t.lines[i];
        if (blankOrComment(l)) continue;
        std::vector<std::string> f = splitFields(l, t.delimiter);
        PointRecord p;
        if (!readField(name, l, f, east, "east", t.commaDecimal, p.x, error) ||
            !readField(name, l, f, north, "north", t.commaDecimal, p.y, error) ||
            !readField(name, l, f, level, "level", t.commaDecimal, p.z, error))
            return false;
        out.points.push_back(p);
        out.lines.push_back(l.number);
        // A line too short for the code column gets an empty code instead of a refusal, which
        // keeps codes in step with points and lines.
        std::string c = code >= 0 && code < int(f.size()) ? f[size_t(code)] : std::string();
        anyCode = anyCode || !c.empty();
        out.codes.push_back(c);
    }
    // When no line has a code the vector is emptied, so a caller must test for that before
    // indexing it by point.
    if (!anyCode) out.codes.clear();
    // three points at different places in plan are the least a triangle needs
    std::unordered_set<std::string> distinct;
    for (const auto& p : out.points) {
        // The key is the 16 bytes starting at x, which relies on y following x directly in
        // PointRecord. Equality is bit by bit, so points a hair apart count as distinct.
        distinct.insert(std::string(reinterpret_cast<const char*>(&p.x), 16));
        if (distinct.size() >= 3) break;
    }
    if (distinct.size() < 3) {
        error = name + ": fewer than three distinct points (" + std::to_string(distinct.size()) + ")";
        return false;
    }
    return true;
}

bool parseBreaklineText(const std::string& name, const uint8_t* data, size_t size, std::vector<FeatureLine>& out,
                        std::string& error)
{
    out.clear();
    TextTable t;
    openTable(data, size, 4, t);
    std::string lastId;
    for (size_t i = t.firstData; i < t.lines.size(); ++i) {
        const Line& l = t.lines[i];
        if (blankOrComment(l)) continue;
        std::vector<std::string> f = splitFields(l, t.delimiter);
        PointRecord p;
        if (!readField(name, l, f, 1, "east", t.commaDecimal, p.x, error) ||
            !readField(name, l, f, 2, "north", t.commaDecimal, p.y, error) ||
            !readField(name, l, f, 3, "level", t.commaDecimal, p.z, error))
            return false;
        // The empty test is needed because lastId starts empty: a first line with an empty id
        // would match it and reach out.back() with no element there. Only neighbouring lines are
        // compared, so the ids A A B B A A make three breaklines.
        if (out.empty() || f[0] != lastId) {
            out.push_back({{}, name + ": line " + std::to_string(l.number)});
            lastId = f[0];
        }
        out.back().vertices.push_back(p);
    }
    // Lengths can be judged only now, since a breakline stays open until the id changes or the
    // file ends.
    for (const auto& b : out)
        if (b.vertices.size() < 2) {
            error = b.where + ": a breakline needs two points";
            return false;
        }
    if (out.empty()) {
        error = name + ": no breakline in the file";
        return false;
    }
    return true;
}

bool parseBoundaryText(const std::string& name, const uint8_t* data, size_t size, FeatureLine& out,
                       std::string& error)
{
    out = FeatureLine{};
    out.where = name;
    TextTable t;
    openTable(data, size, 2, t);
    for (size_t i = t.firstData; i < t.lines.size(); ++i) {
        const Line& l = t.lines[i];
        if (blankOrComment(l)) continue;
        std::vector<std::string> f = splitFields(l, t.delimiter);
        // NaN marks a vertex without a level. The third field replaces it only when present and
        // not empty, and must then be a finite number.
        PointRecord p{0, 0, NAN};
        if (!readField(name, l, f, 0, "east", t.commaDecimal, p.x, error) ||
            !readField(name, l, f, 1, "north", t.commaDecimal, p.y, error))
            return false;
        if (f.size() > 2 && !f[2].empty() && !readField(name, l, f, 2, "level", t.commaDecimal, p.z, error))
            return false;
        out.vertices.push_back(p);
    }
    if (out.vertices.size() < 3) {
        error = name + ": a boundary needs three points";
        return false;
    }
    return true;
}

std::string lowerExtension(const std::string& path)
{
    size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/points" has its dot at 1 and its slash
    // at 3, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(path.substr(dot + 1));
}

bool isPointTextName(const std::string& path)
{
    std::string e = lowerExtension(path);
    return e == "csv" || e == "txt" || e == "xyz" || e == "pts";
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 at the end of the file and on an error alike, and ferror tells them apart.
    // The message is built before fclose, which may change errno.
    bool ok = !ferror(f);
    if (!ok) error = path + ": " + strerror(errno);
    fclose(f);
    return ok;
}
