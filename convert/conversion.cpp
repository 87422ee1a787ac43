// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/conversion.h"

#include "convert/grid_source.h"
#include "convert/job_pair.h"
#include "convert/landxml_reader.h"
#include "convert/model_writers.h"
#include "convert/triangulate.h"
#include "convert/vector_lines.h"
#include "model/model_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

// Turns one source file into a terrain model and that model into one target file, choosing both
// formats from the file names. Reading picks one reader per kind of source to fill the model,
// writing picks one writer per kind of target, and convertFile runs the two in turn. Progress goes
// out through two optional callbacks, and a false answer from the second one cancels the work.
// Failures come back as false with a message in error, while remarks that do not stop the work are
// collected in notes. describeFile shares the reading half, but counts a raster's cells without
// triangulating them.
void stage(const ConvertProgress& p, const char* name)
{
    if (p.stage) p.stage(p.context, name);
}

// A missing callback counts as consent, so a caller that gives none cannot cancel. The error is
// set only when the callback refuses.
bool advance(const ConvertProgress& p, double fraction, std::string& error)
{
    if (!p.advance || p.advance(p.context, fraction)) return true;
    error = "cancelled";
    return false;
}

// Faces as a file gives them: turned anticlockwise, flat or repeated corners left out.
void addFaces(TerrainModel& m, const std::vector<std::array<int32_t, 3>>& faces, int64_t& degenerate)
{
    // The points must already be in the model and the face indexes must fall within them, because
    // the corners are looked up there.
    m.triangles.reserve(faces.size());
    for (const auto& f : faces) {
        const PointRecord &a = m.points[size_t(f[0])], &b = m.points[size_t(f[1])], &c = m.points[size_t(f[2])];
        // The sign gives the turning direction. A face 4, 7, 9 with a negative area is stored as
        // 4, 9, 7, which reverses it and keeps its first corner; an area of exactly zero, as with
        // a repeated corner, is only counted.
        double area = planArea2(a, b, c);
        if (area > 0)
            m.triangles.push_back(modelTriangle(f[0], f[1], f[2]));
        else if (area < 0)
            m.triangles.push_back(modelTriangle(f[0], f[2], f[1]));
        else
            ++degenerate;
    }
}

// Breakline flags on the model's edges whose two ends are consecutive breakline points.
int64_t flagBreaklines(TerrainModel& m, const std::vector<std::vector<PointRecord>>& lines)
{
    if (lines.empty()) return 0;
    // The key is the first 16 bytes of a point record, so a breakline point matches a model point
    // only when those bytes are identical. A value that differs in its last bit finds nothing.
    std::unordered_map<std::string, int32_t> at;
    at.reserve(m.points.size());
    // emplace keeps an existing entry, so among points with equal keys the lowest index wins.
    for (size_t i = 0; i < m.points.size(); ++i)
        at.emplace(std::string(reinterpret_cast<const char*>(&m.points[i]), 16), int32_t(i));
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto& line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            // A line A, B, C gives the pairs A-B and B-C. A pair is dropped when either end is not
            // a model point, and a line of one point gives no pair.
            auto a = at.find(std::string(reinterpret_cast<const char*>(&line[i - 1]), 16));
            auto b = at.find(std::string(reinterpret_cast<const char*>(&line[i]), 16));
            if (a != at.end() && b != at.end()) pairs.push_back({a->second, b->second});
        }
    PointTriangles pt;
    buildPointTriangles(m, pt);
    return flagEdges(m, pt, pairs, EDGE_BREAKLINE);
}

// "merged 1 point", "merged 3 points"
std::string counted(const char* format, const char* plural, long long n)
{
    // The format must take exactly one long long and end at the noun, because the plural goes on
    // the very end. Callers append the rest: "%lld face" with 2 gives "2 faces", then " without
    // area left out".
    char t[120];
    snprintf(t, sizeof t, format, n);
    return std::string(t) + (n == 1 ? "" : plural);
}

// Takes the file's own faces instead of triangulating its points. The order matters: points first,
// then the faces that index them, then neighbours, then flags on the finished edges.
bool readLandXmlSource(const std::string& path, const ConvertOptions& options, TerrainModel& m,
                       std::vector<std::string>& notes, std::string& error)
{
    LandXmlSurface s;
    std::vector<std::string> names;
    if (!readLandXmlFile(path, options.surface, s, names, error)) return false;
    // A file with several surfaces is not an error when none was asked for; the note tells the
    // user which one was taken.
    if (options.surface.empty() && names.size() > 1)
        notes.push_back("the file has " + std::to_string(names.size()) + " surfaces; took \"" + s.name +
                        "\" (choose with --surface)");
    m.points = std::move(s.points);
    int64_t degenerate = 0;
    addFaces(m, s.faces, degenerate);
    if (s.invisibleFaces) notes.push_back(counted("%lld invisible face", "s", s.invisibleFaces) + " left out");
    if (degenerate) notes.push_back(counted("%lld face", "s", degenerate) + " without area left out");
    // Tested after addFaces, so a surface whose faces all lack area fails here too, not just one
    // with an empty face list.
    if (m.triangles.empty()) {
        error = path + ": the surface \"" + s.name + "\" has no face";
        return false;
    }
    if (s.epsgCode > 0) m.crsWkt = wktOfEpsg(s.epsgCode);
    if (!computeNeighbours(m, error)) {
        error = path + ": " + error;
        return false;
    }
    flagBreaklines(m, s.breaklines);
    return true;
}

// Reads the points and the optional breakline and boundary files first, so that a bad input file
// fails before the triangulation starts.
bool readPointSource(const std::string& path, const ConvertOptions& options, const ConvertProgress& progress,
                     TerrainModel& m, std::vector<std::string>& notes, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    SurveyPoints survey;
    if (!parsePointText(path, bytes.data(), bytes.size(), options.columns, survey, error)) return false;
    // Swapping with an empty vector releases the file's bytes, which clear() would not do, before
    // the triangulation needs memory of its own.
    std::vector<uint8_t>().swap(bytes);
    std::vector<FeatureLine> breaklines;
    if (!options.breaklines.empty()) {
        stage(progress, "reading breaklines");
        if (!readBreaklines(options.breaklines, breaklines, error)) return false;
    }
    FeatureLine boundary;
    if (!options.boundary.empty() && !readBoundary(options.boundary, boundary, error)) return false;
    if (!advance(progress, 0.3, error)) return false;
    stage(progress, "triangulating");
    TriangulateOptions t;
    t.maxEdge = options.maxEdge;
    t.mergeDistance = options.merge;
    TriangulateReport report;
    // A null boundary means that none was given, which is different from passing an empty line.
    if (!triangulateSurvey(survey.points, breaklines, options.boundary.empty() ? nullptr : &boundary, t, m, report,
                           error)) {
        // messages about a breakline or the boundary already name their file
        bool named = error.rfind(path, 0) == 0 ||
                     (!options.breaklines.empty() && error.rfind(options.breaklines, 0) == 0) ||
                     (!options.boundary.empty() && error.rfind(options.boundary, 0) == 0);
        // rfind with position 0 tests whether the message starts with the name, so a path is put
        // in front only when none of the input files is named there already.
        if (!named) error = path + ": " + error;
        return false;
    }
    if (report.merged) notes.push_back(counted("merged %lld point", "s", report.merged));
    if (report.crossings) notes.push_back(counted("%lld breakline crossing", "s", report.crossings) + " split");
    if (report.trimmed) notes.push_back(counted("%lld triangle", "s", report.trimmed) + " trimmed away");
    // The coordinate system comes only from the options here; without a target code the model's
    // text stays as the triangulation left it.
    if (options.targetEpsg > 0) m.crsWkt = wktOfEpsg(options.targetEpsg);
    return true;
}

std::string extent(const TerrainModel& m)
{
    if (m.points.empty()) return "none";
    double lo[3], hi[3];
    modelExtent(m, lo, hi);
    char t[300];
    snprintf(t, sizeof t, "east %.3f .. %.3f, north %.3f .. %.3f, level %.3f .. %.3f", lo[0], hi[0], lo[1], hi[1],
             lo[2], hi[2]);
    return t;
}

}  // namespace

SourceKind sourceKindOf(const std::string& path)
{
    std::string e = lowerExtension(path);
    // The triangle file test comes first and looks at the whole name, since the extension alone
    // does not settle it.
    if (isTriangleFileName(fileNameOnly(path))) return SourceKind::JobPair;
    if (e == "xml" || e == "landxml") return SourceKind::LandXml;
    if (isPointTextName(path)) return SourceKind::PointText;
    if (e == "obj") return SourceKind::Obj;
    if (e == "ply") return SourceKind::Ply;
    if (e.empty()) return SourceKind::Unknown;
    // Any extension not recognised above is taken for a raster, so whether the file can be read is
    // decided by the grid reader and not here.
    return SourceKind::Raster;
}

TargetKind targetKindOf(const std::string& path)
{
    std::string e = lowerExtension(path);
    if (isTriangleFileName(fileNameOnly(path))) return TargetKind::JobPair;
    if (e == "xml" || e == "landxml") return TargetKind::LandXml;
    if (e == "obj") return TargetKind::Obj;
    if (e == "ply") return TargetKind::Ply;
    if (e == "glb") return TargetKind::Glb;
    if (e == "tif" || e == "tiff") return TargetKind::GeoTiff;
    if (e == "csv") return TargetKind::PointCsv;
    // Unlike a source, a target with an unlisted extension is refused, because each format needs
    // its own writer.
    return TargetKind::Unknown;
}

bool isConvertibleSource(const std::string& path)
{
    std::string e = lowerExtension(path);
    SourceKind k = sourceKindOf(path);
    if (k == SourceKind::JobPair || k == SourceKind::Unknown) return false;
    // sourceKindOf calls any unlisted extension a raster, so this list is what keeps, for example,
    // a .jpg from being offered for conversion.
    if (k == SourceKind::Raster)  // the rasters the field exchanges
        return e == "tif" || e == "tiff" || e == "asc" || e == "dem" || e == "img" || e == "vrt" || e == "flt" ||
               e == "bil" || e == "hgt" || e == "nc" || e == "grd";
    return true;
}

bool readSource(const std::string& source, const ConvertOptions& options, const ConvertProgress& progress,
                TerrainModel& m, std::vector<std::string>& notes, std::string& error)
{
    // Clears whatever the caller's model held, so nothing of an earlier read mixes with this one.
    // After a failure the model may be partly filled and should not be used.
    m = TerrainModel{};
    switch (sourceKindOf(source)) {
    case SourceKind::JobPair:
        stage(progress, "reading the model");
        return readJobPair(source, m, error);
    case SourceKind::LandXml:
        stage(progress, "reading the surface");
        return readLandXmlSource(source, options, m, notes, error);
    case SourceKind::PointText:
        stage(progress, "reading the points");
        return readPointSource(source, options, progress, m, notes, error);
    case SourceKind::Obj:
    case SourceKind::Ply: {
        stage(progress, "reading the mesh");
        MeshFile mesh;
        if (!(sourceKindOf(source) == SourceKind::Obj ? readObjFile(source, mesh, error) : readPlyFile(source, mesh, error)))
            return false;
        return meshToModel(source, mesh, m, error);
    }
    case SourceKind::Raster: {
        stage(progress, "reading the grid");
        GridOptions g;
        // For a raster the target system goes to the grid reader, not onto the finished model as
        // with a point file.
        g.targetEpsg = options.targetEpsg;
        ElevationGrid grid;
        if (!readElevationGrid(source, g, grid, error)) return false;
        if (!advance(progress, 0.3, error)) return false;
        // A positive error limit selects the simplified model; zero, the default, sends the grid
        // through gridToModel instead.
        if (options.maxError > 0) {
            stage(progress, "simplifying");
            if (!simplifyGrid(grid, options.maxError, m, error)) {
                error = source + ": " + error;
                return false;
            }
            return true;
        }
        stage(progress, "triangulating");
        if (!gridToModel(grid, m, error)) {
            error = source + ": " + error;
            return false;
        }
        return true;
    }
    case SourceKind::Unknown:
        break;
    }
    // Reached only by the unknown kind, since every other case returns from inside the switch.
    error = source + ": unknown source format (give a raster, a point file, LandXML, OBJ, PLY or a .ut? model)";
    return false;
}

bool writeTarget(const TerrainModel& m, const std::string& target, const ConvertOptions& options,
                 const ConvertProgress& progress, std::string& error)
{
    stage(progress, "writing");
    switch (targetKindOf(target)) {
    case TargetKind::JobPair: return writeJobPair(m, target, error);
    case TargetKind::LandXml: return writeLandXml(m, target, error);
    case TargetKind::Obj: return writeObj(m, target, error);
    case TargetKind::Ply: return writePly(m, target, error);
    case TargetKind::Glb: return writeGlb(m, target, error);
    case TargetKind::GeoTiff: return writeGeoTiff(m, target, options.cell, error);
    case TargetKind::PointCsv: return writePointCsv(m, target, error);
    case TargetKind::Unknown: break;
    }
    std::string e = lowerExtension(target);
    // Catches a triangle extension such as .ut1 on a name that targetKindOf did not accept, so the
    // user hears about the missing name and not about an unknown format.
    if (e.size() == 3 && e.rfind("ut", 0) == 0) {
        error = target + ": a triangle file name needs a name before its extension (NAME.ut1)";
        return false;
    }
    error = target + ": unknown target format (give NAME.ut1, .xml, .obj, .ply, .glb, .tif or .csv)";
    return false;
}

bool convertFile(const std::string& source, const std::string& target, const ConvertOptions& options,
                 const ConvertProgress& progress, std::vector<std::string>& notes, std::string& error)
{
    // An unknown target is refused before the source is read, which may take long. The empty model
    // is never written; the call only serves to produce the right message.
    if (targetKindOf(target) == TargetKind::Unknown) return writeTarget(TerrainModel{}, target, options, progress, error);
    TerrainModel m;
    if (!readSource(source, options, progress, m, notes, error)) return false;
    // The last point at which a cancel still prevents the target from being written. Point and
    // raster sources have reported 0.3 on the way here.
    if (!advance(progress, 0.7, error)) return false;
    if (!writeTarget(m, target, options, progress, error)) return false;
    // The target is already in place, so the answer to this last report does not change the
    // result.
    advance(progress, 1.0, error);
    return true;
}

bool describeFile(const std::string& path, const ConvertOptions& options, std::string& text, std::string& error)
{
    char line[200];
    // A raster is described as the grid it is, because turning it into a model would cost a
    // triangulation and hide its cell size.
    if (sourceKindOf(path) == SourceKind::Raster) {
        GridOptions g;
        g.targetEpsg = options.targetEpsg;
        ElevationGrid grid;
        if (!readElevationGrid(path, g, grid, error)) return false;
        size_t valid = 0;
        // Cells without a value are NaN. A grid of 4 x 3 cells with two of them NaN is reported as
        // 10 with values.
        for (double z : grid.z) valid += !std::isnan(z);
        snprintf(line, sizeof line, "grid: %d x %d cells of %g, %zu with values\n", grid.columns, grid.rows,
                 grid.cellSize, valid);
        text = line;
        text += "system: " + describeSystem(grid.crsWkt) + "\n";
        return true;
    }
    TerrainModel m;
    std::vector<std::string> notes;
    // Both callbacks stay null, so reading reports nothing and cannot be cancelled.
    ConvertProgress none;
    if (!readSource(path, options, none, m, notes, error)) return false;
    snprintf(line, sizeof line, "points: %zu\ntriangles: %zu\n", m.points.size(), m.triangles.size());
    text = line;
    text += "extent: " + extent(m) + "\n";
    text += "system: " + describeSystem(m.crsWkt) + "\n";
    for (const auto& n : notes) text += "note: " + n + "\n";
    return true;
}
