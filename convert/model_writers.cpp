// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/model_writers.h"

#include "convert/grid_source.h"
#include "convert/job_pair.h"
#include "model/model_files.h"
#include "convert/point_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

void modelOffset(const TerrainModel& m, double& east, double& north)
{
    double low[3], high[3];
    modelExtent(m, low, high);
    // whole units, so the relative coordinates add back exactly
    east = std::round((low[0] + high[0]) / 2);
    north = std::round((low[1] + high[1]) / 2);
}

namespace {

// Text written through a buffer into one file of a set.
struct TextOut {
    FileSetWriter& w;
    int fd;
    std::string buffer;
    bool ok = true;
    TextOut(FileSetWriter& writer, int file) : w(writer), fd(file) { ok = fd >= 0; }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void put(const char* s, size_t n)
    {
        buffer.append(s, n);
        if (buffer.size() > (1 << 20)) flush();
    }
    void put(const char* s) { put(s, strlen(s)); }
    // the shortest text that reads back as the same double
    void number(double v)
    {
        char t[32];
        auto r = std::to_chars(t, t + sizeof t, v);
        put(t, size_t(r.ptr - t));
    }
    void integer(long long v)
    {
        char t[24];
        auto r = std::to_chars(t, t + sizeof t, v);
        put(t, size_t(r.ptr - t));
    }
    bool flush()
    {
        if (ok && !buffer.empty()) ok = writeBytes(w, fd, buffer.data(), buffer.size());
        buffer.clear();
        return ok;
    }
};

// "offset EAST NORTH 0": what the mesh readers add back to the relative vertices
void putOffset(TextOut& o, double east, double north)
{
    o.put("offset ");
    o.number(east);
    o.put(" ");
    o.number(north);
    o.put(" 0\n");
}

bool finish(FileSetWriter& w, bool ok, std::string& error)
{
    if (ok && commitFiles(w)) return true;
    error = w.error.empty() ? std::string("write failed") : w.error;
    abandonFiles(w);
    return false;
}

// Breakline edges (flag 1) joined into polylines, each edge once.
std::vector<std::vector<int32_t>> breaklineChains(const TerrainModel& m)
{
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k)
            if (t.edgeFlags[k] & EDGE_BREAKLINE) {
                int32_t a = t.vertex[(k + 1) % 3], b = t.vertex[(k + 2) % 3];
                edges.push_back({std::min(a, b), std::max(a, b)});
            }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::vector<std::pair<int32_t, size_t>>> around;  // point -> (other end, edge)
    std::vector<std::vector<int32_t>> chains;
    if (edges.empty()) return chains;
    std::vector<int32_t> used;
    for (auto& e : edges) used.push_back(e.first), used.push_back(e.second);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    auto slot = [&](int32_t p) { return size_t(std::lower_bound(used.begin(), used.end(), p) - used.begin()); };
    around.resize(used.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        around[slot(edges[i].first)].push_back({edges[i].second, i});
        around[slot(edges[i].second)].push_back({edges[i].first, i});
    }
    std::vector<bool> done(edges.size(), false);
    auto walk = [&](int32_t start) {
        for (auto [next, e] : around[slot(start)]) {
            if (done[e]) continue;
            std::vector<int32_t> chain{start};
            int32_t at = start;
            size_t edge = e;
            int32_t to = next;
            for (;;) {
                done[edge] = true;
                chain.push_back(to);
                at = to;
                if (around[slot(at)].size() != 2) break;
                bool moved = false;
                for (auto [n2, e2] : around[slot(at)])
                    if (!done[e2]) {
                        edge = e2;
                        to = n2;
                        moved = true;
                        break;
                    }
                if (!moved) break;
            }
            chains.push_back(std::move(chain));
        }
    };
    for (int32_t p : used)
        if (around[slot(p)].size() != 2) walk(p);
    for (int32_t p : used) walk(p);  // closed rings are left
    return chains;
}

}  // namespace

bool writeLandXml(const TerrainModel& m, const std::string& path, std::string& error)
{
    FileSetWriter w;
    TextOut o(w, beginFile(w, path));
    time_t now = time(nullptr);
    struct tm tm {};
    gmtime_r(&now, &tm);
    char stamp[80];
    strftime(stamp, sizeof stamp, "date=\"%Y-%m-%d\" time=\"%H:%M:%S\"", &tm);
    o.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    o.put(std::string("<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\" ") + stamp +
          ">\n");
    o.put(" <Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\" "
          "angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\"/></Units>\n");
    int epsg = epsgCodeOf(m.crsWkt);
    if (epsg > 0) o.put(" <CoordinateSystem epsgCode=\"" + std::to_string(epsg) + "\"/>\n");
    std::string name = fileNameOnly(path);
    name = name.substr(0, name.find_last_of('.'));
    std::string safe;
    for (char c : name) safe += (c == '"' || c == '<' || c == '&' || c == '>') ? '_' : c;
    o.put(" <Surfaces>\n  <Surface name=\"" + safe + "\">\n   <Definition surfType=\"TIN\">\n    <Pnts>\n");
    for (size_t i = 0; i < m.points.size(); ++i) {
        const PointRecord& p = m.points[i];
        o.put("     <P id=\"");
        o.integer((long long)i + 1);
        o.put("\">");
        o.number(p.y);  // north east level, as LandXML orders them
        o.put(" ");
        o.number(p.x);
        o.put(" ");
        o.number(p.z);
        o.put("</P>\n");
    }
    o.put("    </Pnts>\n    <Faces>\n");
    for (const auto& t : m.triangles) {
        o.put("     <F");
        if (!triangleActive(t)) o.put(" i=\"1\"");
        if (t.layer) {
            o.put(" layer=\"");
            o.integer(t.layer);
            o.put("\"");
        }
        o.put(">");
        for (int k = 0; k < 3; ++k) {
            if (k) o.put(" ");
            o.integer((long long)t.vertex[k] + 1);
        }
        o.put("</F>\n");
    }
    o.put("    </Faces>\n");
    auto chains = breaklineChains(m);
    if (!chains.empty()) {
        o.put("    <Breaklines>\n");
        for (const auto& c : chains) {
            o.put("     <Breakline brkType=\"standard\"><PntList3D>");
            for (size_t i = 0; i < c.size(); ++i) {
                const PointRecord& p = m.points[size_t(c[i])];
                if (i) o.put(" ");
                o.number(p.y);
                o.put(" ");
                o.number(p.x);
                o.put(" ");
                o.number(p.z);
            }
            o.put("</PntList3D></Breakline>\n");
        }
        o.put("    </Breaklines>\n");
    }
    o.put("   </Definition>\n  </Surface>\n </Surfaces>\n</LandXML>\n");
    return finish(w, o.flush(), error);
}

bool writeObj(const TerrainModel& m, const std::string& path, std::string& error)
{
    double oe, on;
    modelOffset(m, oe, on);
    FileSetWriter w;
    TextOut o(w, beginFile(w, path));
    o.put("# terrain model: x east, y north, z level in metres, relative to the offset\n# ");
    putOffset(o, oe, on);
    for (const auto& p : m.points) {
        o.put("v ");
        o.number(p.x - oe);
        o.put(" ");
        o.number(p.y - on);
        o.put(" ");
        o.number(p.z);
        o.put("\n");
    }
    for (const auto& t : m.triangles) {
        o.put("f");
        for (int k = 0; k < 3; ++k) {
            o.put(" ");
            o.integer((long long)t.vertex[k] + 1);
        }
        o.put("\n");
    }
    return finish(w, o.flush(), error);
}

bool writePly(const TerrainModel& m, const std::string& path, std::string& error)
{
    double oe, on;
    modelOffset(m, oe, on);
    FileSetWriter w;
    int fd = beginFile(w, path);
    TextOut o(w, fd);
    o.put("ply\nformat binary_little_endian 1.0\ncomment terrain model: x east, y north, z level in metres\n"
          "comment ");
    putOffset(o, oe, on);
    o.put("element vertex ");
    o.integer((long long)m.points.size());
    o.put("\nproperty double x\nproperty double y\nproperty double z\nelement face ");
    o.integer((long long)m.triangles.size());
    o.put("\nproperty list uchar int vertex_indices\nproperty uchar layer\nend_header\n");
    bool ok = o.flush();
    std::vector<char> block;
    auto out = [&](const void* p, size_t n) {
        block.insert(block.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
        if (block.size() > (1 << 20)) {
            ok = ok && writeBytes(w, fd, block.data(), block.size());
            block.clear();
        }
    };
    for (const auto& p : m.points) {
        double v[3] = {p.x - oe, p.y - on, p.z};
        out(v, sizeof v);
    }
    for (const auto& t : m.triangles) {
        uint8_t three = 3;
        out(&three, 1);
        out(t.vertex, sizeof t.vertex);
        out(&t.layer, 1);
    }
    ok = ok && writeBytes(w, fd, block.data(), block.size());
    return finish(w, ok, error);
}

bool writePointCsv(const TerrainModel& m, const std::string& path, std::string& error)
{
    FileSetWriter w;
    TextOut o(w, beginFile(w, path));
    o.put("east,north,level\n");
    for (const auto& p : m.points) {
        o.number(p.x);
        o.put(",");
        o.number(p.y);
        o.put(",");
        o.number(p.z);
        o.put("\n");
    }
    return finish(w, o.flush(), error);
}

// ---- OBJ and PLY back in

namespace {

bool parseOffset(const std::string& line, double& oe, double& on)
{
    const char* key = "offset ";
    size_t at = line.find(key);
    if (at == std::string::npos) return false;
    double a, b;
    const char* p = line.c_str() + at + strlen(key);
    const char* end = line.c_str() + line.size();
    auto r1 = std::from_chars(p, end, a);
    if (r1.ec != std::errc()) return false;
    p = r1.ptr;
    while (p < end && *p == ' ') ++p;
    auto r2 = std::from_chars(p, end, b);
    if (r2.ec != std::errc() || !std::isfinite(a) || !std::isfinite(b)) return false;
    oe = a;
    on = b;
    return true;
}

}  // namespace

bool parseObjText(const std::string& name, const uint8_t* data, size_t size, MeshFile& mesh, std::string& error)
{
    mesh = MeshFile{};
    double oe = 0, on = 0;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = name + ": line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (p < end) {
        const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!eol) eol = end;
        std::string line(p, size_t(eol - p));
        p = eol + (eol < end);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#", 0) == 0) {
            parseOffset(line, oe, on);
            continue;
        }
        const char* s = line.c_str();
        const char* e = s + line.size();
        while (s < e && (*s == ' ' || *s == '\t')) ++s;
        if (e - s >= 2 && s[0] == 'v' && (s[1] == ' ' || s[1] == '\t')) {
            double v[3];
            s += 2;
            for (int k = 0; k < 3; ++k) {
                while (s < e && (*s == ' ' || *s == '\t')) ++s;
                auto r = std::from_chars(s, e, v[k]);
                if (r.ec != std::errc() || !std::isfinite(v[k])) return fail("a vertex is not three finite numbers");
                s = r.ptr;
            }
            if (mesh.points.size() >= size_t(INT32_MAX) - 8) return fail("too many vertices");
            mesh.points.push_back({v[0] + oe, v[1] + on, v[2]});
        } else if (e - s >= 2 && s[0] == 'f' && (s[1] == ' ' || s[1] == '\t')) {
            std::vector<int64_t> corners;
            s += 2;
            while (s < e) {
                while (s < e && (*s == ' ' || *s == '\t')) ++s;
                if (s == e) break;
                long long idx;
                auto r = std::from_chars(s, e, idx);
                if (r.ec != std::errc()) return fail("a face corner is not a vertex number");
                s = r.ptr;
                while (s < e && *s != ' ' && *s != '\t') ++s;  // texture and normal numbers
                int64_t n = int64_t(mesh.points.size());
                int64_t v = idx < 0 ? n + idx : idx - 1;  // negative numbers count back
                if (v < 0 || v >= n)
                    return fail("face names vertex " + std::to_string(idx) + ", outside 1.." + std::to_string(n));
                corners.push_back(v);
            }
            if (corners.size() < 3) return fail("a face with fewer than three corners");
            for (size_t k = 1; k + 1 < corners.size(); ++k) {  // polygons as fans
                mesh.faces.push_back({int32_t(corners[0]), int32_t(corners[k]), int32_t(corners[k + 1])});
                mesh.faceLines.push_back(lineNumber);
            }
        }
    }
    if (mesh.faces.empty()) {
        error = name + ": no face in the file";
        return false;
    }
    return true;
}

bool parsePlyBytes(const std::string& name, const uint8_t* data, size_t size, MeshFile& mesh, std::string& error)
{
    mesh = MeshFile{};
    mesh.recordNumbers = true;
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    const char* text = reinterpret_cast<const char*>(data);
    std::string head(text, std::min<size_t>(size, 1 << 16));
    size_t endHeader = head.find("end_header\n");
    if (head.rfind("ply", 0) != 0 || endHeader == std::string::npos) return fail("not a PLY file");
    size_t pos = endHeader + strlen("end_header\n");
    struct Property {
        std::string name, type, countType;
        bool list = false;
    };
    struct Element {
        std::string name;
        int64_t count = 0;
        std::vector<Property> properties;
    };
    std::vector<Element> elements;
    bool binary = false;
    double oe = 0, on = 0;
    size_t at = 0;
    while (at < endHeader) {
        size_t eol = head.find('\n', at);
        std::string line = head.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        char a[64] = {}, b[64] = {}, c[64] = {}, d[64] = {};
        int n = sscanf(line.c_str(), "%63s %63s %63s %63s", a, b, c, d);
        std::string w = a;
        if (w == "format") {
            if (std::string(b) == "binary_little_endian")
                binary = true;
            else if (std::string(b) != "ascii")
                return fail(std::string("PLY format \"") + b + "\" is not read (ascii or binary_little_endian)");
        } else if (w == "comment") {
            parseOffset(line, oe, on);
        } else if (w == "element" && n >= 3) {
            long long count = atoll(c);
            if (count < 0 || count > INT32_MAX) return fail(std::string("element ") + b + " has a bad count");
            elements.push_back({b, count, {}});
        } else if (w == "property" && !elements.empty()) {
            if (std::string(b) == "list" && n >= 4) {
                char e[64] = {};
                sscanf(line.c_str(), "%*s %*s %*s %*s %63s", e);
                elements.back().properties.push_back({e, d, c, true});
            } else if (n >= 3) {
                elements.back().properties.push_back({c, b, "", false});
            }
        }
    }
    auto typeSize = [](const std::string& t) -> int {
        if (t == "char" || t == "uchar" || t == "int8" || t == "uint8") return 1;
        if (t == "short" || t == "ushort" || t == "int16" || t == "uint16") return 2;
        if (t == "int" || t == "uint" || t == "float" || t == "int32" || t == "uint32" || t == "float32") return 4;
        if (t == "double" || t == "float64") return 8;
        return 0;
    };
    for (const auto& e : elements)
        for (const auto& p : e.properties)
            if (typeSize(p.type) == 0 || (p.list && typeSize(p.countType) == 0))
                return fail("property " + p.name + " has an unknown type");
    // one reader of values for both forms: binary from the bytes, ascii from the words
    const char* p = text + pos;
    const char* end = text + size;
    auto readValue = [&](const std::string& type, double& v) -> bool {
        if (!binary) {
            while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
            auto r = std::from_chars(p, end, v);
            if (r.ec != std::errc()) return false;
            p = r.ptr;
            return true;
        }
        int n = typeSize(type);
        if (end - p < n) return false;
        if (type == "char" || type == "int8") v = int8_t(*p);
        else if (type == "uchar" || type == "uint8") v = uint8_t(*p);
        else if (type == "short" || type == "int16") { int16_t x; memcpy(&x, p, 2); v = x; }
        else if (type == "ushort" || type == "uint16") { uint16_t x; memcpy(&x, p, 2); v = x; }
        else if (type == "int" || type == "int32") { int32_t x; memcpy(&x, p, 4); v = x; }
        else if (type == "uint" || type == "uint32") { uint32_t x; memcpy(&x, p, 4); v = x; }
        else if (type == "float" || type == "float32") { float x; memcpy(&x, p, 4); v = x; }
        else { memcpy(&v, p, 8); }
        p += n;
        return true;
    };
    for (const auto& e : elements) {
        bool vertices = e.name == "vertex", faces = e.name == "face";
        for (int64_t r = 0; r < e.count; ++r) {
            PointRecord pt{0, 0, 0};
            std::vector<int64_t> corners;
            uint8_t layer = 0;
            for (const auto& prop : e.properties) {
                double v;
                if (prop.list) {
                    if (!readValue(prop.countType, v) || v < 0 || v > 1000)
                        return fail(e.name + " record " + std::to_string(r + 1) + " cannot be read");
                    int count = int(v);
                    for (int i = 0; i < count; ++i) {
                        if (!readValue(prop.type, v))
                            return fail(e.name + " record " + std::to_string(r + 1) + " cannot be read");
                        if (faces && (prop.name == "vertex_indices" || prop.name == "vertex_index"))
                            corners.push_back(int64_t(v));
                    }
                    continue;
                }
                if (!readValue(prop.type, v) || !std::isfinite(v))
                    return fail(e.name + " record " + std::to_string(r + 1) + " cannot be read");
                if (vertices && prop.name == "x") pt.x = v;
                if (vertices && prop.name == "y") pt.y = v;
                if (vertices && prop.name == "z") pt.z = v;
                if (faces && prop.name == "layer") layer = uint8_t(std::clamp(v, 0.0, 255.0));
            }
            if (vertices) mesh.points.push_back({pt.x + oe, pt.y + on, pt.z});
            if (faces) {
                int64_t n = int64_t(mesh.points.size());
                if (corners.size() < 3) return fail("face record " + std::to_string(r + 1) + " has fewer than three corners");
                for (int64_t c : corners)
                    if (c < 0 || c >= n)
                        return fail("face record " + std::to_string(r + 1) + " names vertex " + std::to_string(c) +
                                    ", outside 0.." + std::to_string(n - 1));
                for (size_t k = 1; k + 1 < corners.size(); ++k) {
                    mesh.faces.push_back({int32_t(corners[0]), int32_t(corners[k]), int32_t(corners[k + 1])});
                    mesh.faceLines.push_back(int(r + 1));
                    mesh.layers.push_back(layer);
                }
            }
        }
    }
    if (mesh.faces.empty()) return fail("no face in the file");
    return true;
}

bool readObjFile(const std::string& path, MeshFile& mesh, std::string& error)
{
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, error) && parseObjText(path, bytes.data(), bytes.size(), mesh, error);
}

bool readPlyFile(const std::string& path, MeshFile& mesh, std::string& error)
{
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, error) && parsePlyBytes(path, bytes.data(), bytes.size(), mesh, error);
}

bool meshToModel(const std::string& name, MeshFile& mesh, TerrainModel& m, std::string& error)
{
    // a 2.5-D surface turns one way seen from above; faces turning both ways fold over
    int64_t up = 0, down = 0;
    size_t firstDown = 0, firstUp = 0;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& c = mesh.faces[f];
        double a = planArea2(mesh.points[size_t(c[0])], mesh.points[size_t(c[1])], mesh.points[size_t(c[2])]);
        if (a > 0 && up++ == 0) firstUp = f;
        if (a < 0 && down++ == 0) firstDown = f;
    }
    auto where = [&](size_t f) {
        return name + (mesh.recordNumbers ? ": face record " : ": line ") + std::to_string(mesh.faceLines[f]);
    };
    if (up > 0 && down > 0) {
        size_t f = up >= down ? firstDown : firstUp;
        error = where(f) + ": the face turns the other way from the rest: the mesh folds and is no 2.5-D surface";
        return false;
    }
    m.points = std::move(mesh.points);
    m.triangles.clear();
    m.triangles.reserve(mesh.faces.size());
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        auto c = mesh.faces[f];
        if (down > 0) std::swap(c[1], c[2]);
        if (planArea2(m.points[size_t(c[0])], m.points[size_t(c[1])], m.points[size_t(c[2])]) <= 0) continue;
        TriangleRecord t = modelTriangle(c[0], c[1], c[2]);
        if (f < mesh.layers.size()) t.layer = mesh.layers[f];
        m.triangles.push_back(t);
    }
    if (m.triangles.empty()) {
        error = name + ": no face with an area in plan";
        return false;
    }
    if (!computeNeighbours(m, error)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}
