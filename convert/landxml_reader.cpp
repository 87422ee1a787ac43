// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/landxml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Reads one TIN surface from LandXML fed in blocks, so the XML text need not be in memory as a
// whole. Expat calls onStart, onText and onEnd, which share their state through LandXmlReader and
// collect points, faces and breaklines of the surface being taken. Faces keep the ids written in
// the file until endLandXml sorts the point ids and turns them into indices. The calls run
// beginLandXml, feedLandXml for each block, then endLandXml once, which also frees the reader. The
// first error is kept and stops the parsing.
constexpr int64_t MAX_TOKEN_BYTES = int64_t(64) << 20;  // no real tag or text run is near this
constexpr size_t MAX_ELEMENT_TEXT = 4096;               // a point or a face is a few numbers

// The element whose text is being collected. Text arriving in Other is ignored.
enum class In { Other, Point, Face, PointList };

// A face as written, before its ids are looked up. The line is kept because the lookup comes after
// parsing, when the parser can no longer tell where the face stood.
struct RawFace {
    int64_t ids[3];
    int line;
};

}  // namespace

struct LandXmlReader {
    std::string name, wanted, error;
    XML_Parser parser = nullptr;
    // Bytes given to the parser and the position of the last callback. Their distance shows how
    // long an unfinished tag has grown, which feedLandXml limits.
    int64_t fed = 0, lastEvent = 0;
    std::vector<std::string> surfaceNames;
    // `taking` holds while the current surface is the one being read; `taken` is set once such a
    // surface has ended, and later ones then add only their names.
    bool inSurface = false, taking = false, taken = false, tin = true, inBreakline = false;
    int depthInSurface = 0;
    In in = In::Other;
    std::string text;         // text of the current point or face
    std::string listCarry;    // a number cut between two pieces of a point list
    std::vector<double> listValues;
    int64_t pointId = 0;
    bool invisible = false;
    int elementLine = 0;
    LandXmlSurface surface;
    std::vector<std::pair<int64_t, int32_t>> ids;  // point id, index
    std::vector<RawFace> faces;
    int epsg = 0;

    // Keeps the first message, since expat may still make a callback or two after being stopped.
    // Stopping makes XML_Parse return an error, and feedLandXml then leaves this message in place.
    void fail(int line, const std::string& why)
    {
        if (!error.empty()) return;
        error = name + ": line " + std::to_string(line) + ": " + why;
        XML_StopParser(parser, XML_FALSE);
    }
    int line() const { return int(XML_GetCurrentLineNumber(parser)); }
};

namespace {

// Expat passes names and values alternately and ends the list with a null. The comparison is
// exact, including case.
const char* attribute(const XML_Char** atts, const char* key)
{
    for (int i = 0; atts[i]; i += 2)
        if (strcmp(atts[i], key) == 0) return atts[i + 1];
    return nullptr;
}

// The local name of a tag, without a namespace prefix.
const char* localName(const char* tag)
{
    // The parser is created without namespace handling, so a prefix arrives as part of the tag:
    // "lx:Surface" becomes "Surface".
    const char* colon = strrchr(tag, ':');
    return colon ? colon + 1 : tag;
}

// Reads up to `want` numbers separated by blanks or commas: "1.5,2 +3" gives 1.5, 2 and 3. Too
// many numbers, other text or a value that is not finite return false. Too few return true, so
// callers have to check `got` as well.
bool parseNumbers(const std::string& s, double* out, int want, int& got)
{
    got = 0;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',')) ++p;
        if (p == end) break;
        if (got == want) return false;
        // from_chars does not accept a leading plus sign.
        if (*p == '+') ++p;
        double v;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || !std::isfinite(v)) return false;
        out[got++] = v;
        p = next;
    }
    return true;
}

// Takes one complete number of a point list. Runs of blanks give empty tokens, which are passed
// over. The whole token has to be a number, so "12x" is refused; the message shows at most 40
// characters of it.
void flushListNumber(LandXmlReader& r, const std::string& token)
{
    if (token.empty()) return;
    double v;
    const char* b = token.data() + (token[0] == '+');
    auto [next, ec] = std::from_chars(b, token.data() + token.size(), v);
    if (ec != std::errc() || next != token.data() + token.size() || !std::isfinite(v)) {
        r.fail(r.line(), "\"" + token.substr(0, 40) + "\" in a breakline is not a number");
        return;
    }
    r.listValues.push_back(v);
}

void XMLCALL onStart(void* data, const XML_Char* tag, const XML_Char** atts)
{
    auto& r = *static_cast<LandXmlReader*>(data);
    // Notes that the parser has moved on, which restarts the length check in feedLandXml.
    r.lastEvent = XML_GetCurrentByteIndex(r.parser);
    const char* n = localName(tag);
    if (strcmp(n, "CoordinateSystem") == 0) {
        if (const char* e = attribute(atts, "epsgCode")) r.epsg = atoi(e);
        return;
    }
    if (strcmp(n, "Surface") == 0 && !r.inSurface) {
        const char* name = attribute(atts, "name");
        std::string surfaceName = name ? name : "";
        r.surfaceNames.push_back(surfaceName);
        r.inSurface = true;
        // With no name wanted, the first TIN surface is read: one of another type clears `taking`
        // below without setting `taken`, so the next surface gets its turn.
        r.taking = !r.taken && (r.wanted.empty() || r.wanted == surfaceName);
        if (r.taking) r.surface.name = surfaceName;
        r.tin = true;
        return;
    }
    if (!r.inSurface || !r.taking) return;
    if (strcmp(n, "Definition") == 0) {
        const char* type = attribute(atts, "surfType");
        // A definition that does not state its type is read as a TIN.
        r.tin = !type || strcmp(type, "TIN") == 0;
        if (!r.tin) r.taking = false;
    } else if (strcmp(n, "P") == 0 && r.tin) {
        const char* id = attribute(atts, "id");
        r.in = In::Point;
        r.text.clear();
        r.elementLine = r.line();
        // A point without an id gets its place in the surface, counted from 1: the third point
        // becomes 3. A written id replaces this.
        r.pointId = int64_t(r.surface.points.size()) + 1;
        if (id) {
            auto [next, ec] = std::from_chars(id, id + strlen(id), r.pointId);
            // The id has to be a whole number to its last character; "12a" stops the reading.
            if (ec != std::errc() || *next) r.fail(r.elementLine, std::string("point id \"") + id + "\" is not a number");
        }
    } else if (strcmp(n, "F") == 0 && r.tin) {
        const char* i = attribute(atts, "i");
        r.invisible = i && strcmp(i, "1") == 0;
        r.in = In::Face;
        r.text.clear();
        r.elementLine = r.line();
    } else if (strcmp(n, "Breakline") == 0) {
        r.inBreakline = true;
    } else if (r.inBreakline && strcmp(n, "PntList3D") == 0) {
        r.in = In::PointList;
        r.listCarry.clear();
        r.listValues.clear();
        r.elementLine = r.line();
    }
}

void XMLCALL onText(void* data, const XML_Char* s, int len)
{
    auto& r = *static_cast<LandXmlReader*>(data);
    r.lastEvent = XML_GetCurrentByteIndex(r.parser);
    if (r.in == In::Point || r.in == In::Face) {
        // Text may come in several calls, so the limit applies to the sum, and is tested before
        // anything is appended.
        if (r.text.size() + size_t(len) > MAX_ELEMENT_TEXT) {
            r.fail(r.elementLine, r.in == In::Point ? "a point with too much text" : "a face with too much text");
            return;
        }
        r.text.append(s, size_t(len));
    } else if (r.in == In::PointList) {
        // a long list arrives in pieces: numbers are taken as their separators come
        for (int i = 0; i < len && r.error.empty(); ++i) {
            char c = s[i];
            // If "12.5 7" arrives as "12" and ".5 7", the carry holds "12" until the blank
            // completes 12.5. The 7 stays in the carry for the next piece or for the end of the
            // list.
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                flushListNumber(r, r.listCarry);
                r.listCarry.clear();
            } else if (r.listCarry.size() < 64) {
                r.listCarry += c;
            } else {
                r.fail(r.line(), "a breakline number with too many characters");
            }
        }
    }
}

void XMLCALL onEnd(void* data, const XML_Char* tag)
{
    auto& r = *static_cast<LandXmlReader*>(data);
    r.lastEvent = XML_GetCurrentByteIndex(r.parser);
    const char* n = localName(tag);
    if (strcmp(n, "Surface") == 0 && r.inSurface) {
        r.inSurface = false;
        // Set at the closing tag, so a surface counts as found only when it was read to its end.
        if (r.taking) r.taken = true;
        r.taking = false;
        return;
    }
    if (r.in == In::Point && strcmp(n, "P") == 0) {
        r.in = In::Other;
        double v[3];
        int got = 0;
        if (!parseNumbers(r.text, v, 3, got) || got != 3) {
            r.fail(r.elementLine, "point " + std::to_string(r.pointId) + " is not three numbers (north east level)");
            return;
        }
        // Keeps the index within the 32-bit number stored with the id on the next lines.
        if (r.surface.points.size() >= size_t(INT32_MAX) - 8) {
            r.fail(r.elementLine, "too many points");
            return;
        }
        r.ids.push_back({r.pointId, int32_t(r.surface.points.size())});
        // The file gives north, east, level; the model stores x as east and y as north, so the
        // first two change places.
        r.surface.points.push_back({v[1], v[0], v[2]});
    } else if (r.in == In::Face && strcmp(n, "F") == 0) {
        r.in = In::Other;
        double v[3];
        int got = 0;
        bool whole = parseNumbers(r.text, v, 3, got) && got == 3;
        // Ids pass through double, which holds whole numbers exactly up to 2^53, about 9.007e15.
        // The limit lies below that, so the conversion to int64_t loses nothing, and an id such as
        // 3.5 is refused.
        for (int k = 0; whole && k < 3; ++k) whole = v[k] == std::floor(v[k]) && std::fabs(v[k]) < 9e15;
        if (!whole) {
            r.fail(r.elementLine, "a face is not three point ids");
            return;
        }
        if (r.invisible) {
            ++r.surface.invisibleFaces;
            return;
        }
        // The ids are not looked up yet: the points are unsorted until endLandXml, and some may
        // still follow.
        r.faces.push_back({{int64_t(v[0]), int64_t(v[1]), int64_t(v[2])}, r.elementLine});
    } else if (r.in == In::PointList && strcmp(n, "PntList3D") == 0) {
        r.in = In::Other;
        // The last number usually has no blank after it and is still in the carry. A failure here
        // is caught by the check on `error` below.
        flushListNumber(r, r.listCarry);
        r.listCarry.clear();
        if (!r.error.empty()) return;
        // Two points of three values make the least line, hence 6; 7 or 8 values would leave a
        // point incomplete.
        if (r.listValues.size() % 3 != 0 || r.listValues.size() < 6) {
            r.fail(r.elementLine, "a breakline is not two or more points of north, east and level");
            return;
        }
        std::vector<PointRecord> line;
        for (size_t i = 0; i + 2 < r.listValues.size(); i += 3)
            line.push_back({r.listValues[i + 1], r.listValues[i], r.listValues[i + 2]});
        r.surface.breaklines.push_back(std::move(line));
    } else if (strcmp(n, "Breakline") == 0) {
        r.inBreakline = false;
    }
}

}  // namespace

// The caller holds the returned reader until endLandXml deletes it. `name` serves for messages,
// and an empty `wanted` means the first TIN surface.
LandXmlReader* beginLandXml(const std::string& name, const std::string& wanted)
{
    auto* r = new LandXmlReader;
    r->name = name;
    r->wanted = wanted;
    r->parser = XML_ParserCreate(nullptr);
    XML_SetUserData(r->parser, r);
    XML_SetElementHandler(r->parser, onStart, onEnd);
    XML_SetCharacterDataHandler(r->parser, onText);
    return r;
}

// Returns false from the first error on, without touching the parser again. The caller still has
// to call endLandXml, which hands over the message and frees the reader.
bool feedLandXml(LandXmlReader* r, const uint8_t* data, size_t size)
{
    if (!r->error.empty()) return false;
    // blocks of at most 1 MB, so the run check below sees every long token in time
    while (size > 0 || r->fed == 0) {
        size_t n = std::min<size_t>(size, 1 << 20);
        if (XML_Parse(r->parser, reinterpret_cast<const char*>(data), int(n), XML_FALSE) == XML_STATUS_ERROR) {
            // A message already present came from a callback that stopped the parser and says more
            // than expat's own text for a stopped parse.
            if (r->error.empty())
                r->error = r->name + ": line " + std::to_string(XML_GetCurrentLineNumber(r->parser)) + ": " +
                           XML_ErrorString(XML_GetErrorCode(r->parser));
            return false;
        }
        r->fed += int64_t(n);
        data += n;
        size -= n;
        // Expat keeps an unfinished tag in memory while it waits for the end, so this bounds what
        // one tag can use.
        if (r->fed - r->lastEvent > MAX_TOKEN_BYTES) {
            r->error = r->name + ": line " + std::to_string(XML_GetCurrentLineNumber(r->parser)) +
                       ": a tag or attribute longer than 64 MB";
            return false;
        }
        if (n == 0) break;
    }
    return true;
}

// Fills `out` on success and `error` on failure; `surfaceNames` is set in both cases, so a caller
// can list the surfaces. The reader is gone afterwards either way.
bool endLandXml(LandXmlReader* r, LandXmlSurface& out, std::vector<std::string>& surfaceNames, std::string& error)
{
    bool ok = r->error.empty();
    // The final empty call lets expat report a document that breaks off early. It is skipped after
    // an error, when the parser may already have been stopped.
    if (ok && XML_Parse(r->parser, "", 0, XML_TRUE) == XML_STATUS_ERROR && r->error.empty())
        r->error = r->name + ": line " + std::to_string(XML_GetCurrentLineNumber(r->parser)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(r->parser));
    ok = r->error.empty();
    surfaceNames = r->surfaceNames;
    if (ok && !r->taken) {
        std::string list;
        for (const auto& s : r->surfaceNames) list += (list.empty() ? "" : ", ") + ("\"" + s + "\"");
        if (!r->wanted.empty())
            r->error = r->name + ": no surface named \"" + r->wanted + "\" (the file has " +
                       (list.empty() ? std::string("none") : list) + ")";
        else
            r->error = r->name + ": no TIN surface in the file";
        ok = false;
    }
    if (ok) {
        // ids as the file gives them, looked up by sorting: no hash over millions of points
        std::sort(r->ids.begin(), r->ids.end());
        // After sorting, equal ids stand side by side, so comparing neighbours finds every
        // duplicate. Without this check a face could refer to either of the two points.
        for (size_t i = 1; ok && i < r->ids.size(); ++i)
            if (r->ids[i].first == r->ids[i - 1].first) {
                r->error = r->name + ": point id " + std::to_string(r->ids[i].first) + " appears twice";
                ok = false;
            }
        r->surface.faces.reserve(r->faces.size());
        for (size_t f = 0; ok && f < r->faces.size(); ++f) {
            std::array<int32_t, 3> face{};
            for (int k = 0; k < 3; ++k) {
                int64_t id = r->faces[f].ids[k];
                // Pairs sort by id and then index, so searching with the smallest index lands on
                // the entry of that id if there is one, or on the next larger id if not. The test
                // below tells the two apart.
                auto it = std::lower_bound(r->ids.begin(), r->ids.end(), std::make_pair(id, INT32_MIN));
                if (it == r->ids.end() || it->first != id) {
                    r->error = r->name + ": line " + std::to_string(r->faces[f].line) + ": face names point " +
                               std::to_string(id) + ", which the surface does not have";
                    ok = false;
                    break;
                }
                face[size_t(k)] = it->second;
            }
            r->surface.faces.push_back(face);
        }
    }
    if (ok) {
        r->surface.epsgCode = r->epsg;
        out = std::move(r->surface);
    } else {
        error = r->error;
    }
    XML_ParserFree(r->parser);
    delete r;
    return ok;
}

// Passes the file on in blocks of 1 MB. An empty file gives no block at all; the final parse in
// endLandXml then reports it as having no element.
bool readLandXmlFile(const std::string& path, const std::string& wanted, LandXmlSurface& out,
                     std::vector<std::string>& surfaceNames, std::string& error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    LandXmlReader* r = beginLandXml(path, wanted);
    std::vector<uint8_t> block(1 << 20);
    bool ok = true;
    size_t n;
    while (ok && (n = fread(block.data(), 1, block.size(), f)) > 0) ok = feedLandXml(r, block.data(), n);
    if (ok && ferror(f)) {
        // Put into the reader instead of returned at once, so that endLandXml reports it like any
        // other error and frees the reader.
        r->error = path + ": " + strerror(errno);
    }
    fclose(f);
    return endLandXml(r, out, surfaceNames, error);
}
