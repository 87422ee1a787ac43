// SPDX-License-Identifier: GPL-3.0-or-later
// tramb's batch runs against computations made here independently: volumes by clipping each
// triangle at the level, classes from the slope of each triangle.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_types.h"
#include "painter/batch.h"
#include "tests/common/temp_dir.h"

// Spawns the built programs mktin and tramb as child processes and judges them by exit status,
// output and the files they leave. Each test makes its own demo model in a TempDir, runs tramb on
// it through run, and reads the results back with slurp or, for binary records, readModel. The
// volume test also opens the same model inside the test process, because the written table holds
// rounded figures only. A test that needs the original layers has to read them before it
// classifies.
extern char** environ;

namespace {

const std::string BIN = std::string(TS_BINARY_DIR) + "/bin/";

// Reads the file byte for byte; one that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program with an argument vector (no shell) in `dir`, stdout into `out`; the settings
// store and the library variables point into `dir` so nothing of the user's leaks in.
int run(const std::string& dir, std::vector<std::string> args, const std::string& out = "/dev/null")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // rfind with position 0 is a prefix test. The inherited entries are dropped before the new
        // ones are added, since a name that stands twice in the list could leave the old value in
        // force.
        if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_CONFIG_DIRS=", 0) == 0 || v.rfind("ORVL", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_CONFIG_DIRS=" + dir + "/config");
    // The pointers borrow from args and env, so both vectors must be complete by now: growing env
    // later could move its strings. Each list needs a null pointer at its end, because no count is
    // passed along.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added, so a relative out path is opened against the
    // test's own directory, before the change to dir.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number and does not set errno. The -1 given here, and below for
    // a child killed by a signal, lies outside the exit statuses 0 to 255, so a crash cannot pass
    // for an expected status.
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes the file as a plain array of T in this machine's memory layout, so T must be trivially
// copyable. The division drops an incomplete record at the end, and an unreadable file gives an
// empty vector.
template <typename T>
std::vector<T> records(const std::string& path)
{
    std::string bytes = slurp(path);
    std::vector<T> v(bytes.size() / sizeof(T));
    memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
    return v;
}

struct Model {
    std::vector<TriangleRecord> triangles;
    std::vector<PointRecord> points;
};

Model readModel(const std::string& base)
{
    return {records<TriangleRecord>(base + ".ut1"), records<PointRecord>(base + ".up1")};
}

// Area and integral of (z - h) over the part of a triangle where sign * (z - h) >= 0.
struct Part {
    long double area = 0, integral = 0;
};
// Walks the three edges, keeping corners on the wanted side and adding the points where an edge
// crosses the level. Corners must run anticlockwise in plan, or the area comes out negative.
// Example: corners (0,0), (2,0), (0,2) with z 0, 0, 2 and h = 1, sign 1 give the polygon (1,1),
// (0,2), (0,1) with d 0, 1, 0, hence area 0.5 and integral 0.5 * 1 / 3 = 1/6. With sign -1 the
// rest is returned, area 1.5, and its integral is positive too, as d is measured away from the
// level.
Part clipPart(const PointRecord* c[3], double h, int sign)
{
    struct V {
        long double x, y, d;
    };
    // ground lying exactly at the level counts as soil, as the painter has always counted it
    if (sign < 0 && c[0]->z == h && c[1]->z == h && c[2]->z == h) return {};
    std::vector<V> poly;
    for (int i = 0; i < 3; ++i) {
        const PointRecord &p = *c[i], &q = *c[(i + 1) % 3];
        long double dp = sign * ((long double)p.z - h), dq = sign * ((long double)q.z - h);
        if (dp >= 0) poly.push_back({(long double)p.x, (long double)p.y, dp});
        // Both comparisons are strict because a corner exactly at the level was already added by
        // the line above; counting it as a crossing as well would double it.
        if ((dp > 0 && dq < 0) || (dp < 0 && dq > 0)) {
            // The two distances have opposite signs here, so the divisor is not zero and t lies
            // between 0 and 1: dp = -1 and dq = 1 give 0.5, the middle of the edge.
            long double t = dp / (dp - dq);
            poly.push_back({p.x + (q.x - (long double)p.x) * t, p.y + (q.y - (long double)p.y) * t, 0});
        }
    }
    Part r;
    // Fewer than three corners means that the triangle lies on the other side or only touches the
    // level at a corner or along an edge, so area and integral stay zero.
    if (poly.size() < 3) return r;
    // the function is linear, so its integral is the area times its value at the centroid;
    // a fan from the first vertex gives both
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const V &a = poly[0], &b = poly[i], &d = poly[i + 1];
        long double area = ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        r.area += area;
        r.integral += area * (a.d + b.d + d.d) / 3;
    }
    return r;
}

struct Expected {
    long double areaAir = 0, areaSoil = 0, surfaceAir = 0, surfaceSoil = 0, volumeAir = 0, volumeSoil = 0;
};

// The tolerance is relative for large values and absolute below 1: an expected 5000 allows 5e-6,
// an expected 0 still allows 1e-9.
void expectClose(long double expected, double got, const char* what)
{
    double tol = 1e-9 * std::max<double>(std::fabs((double)expected), 1.0);
    EXPECT_NEAR(got, (double)expected, tol) << what;
}

// mktin's demo terrain: hills, ridge, valley and plateau, layers by bands of 4 m.
void makeModel(const TempDir& dir)
{
    ASSERT_EQ(run(dir.path, {BIN + "mktin", "--size", "40x30", "--spacing", "5", "--layers", "4", "--formats", "ut",
                             "--break-row", "12", dir.file("hill")}),
              0);
}

}  // namespace

TEST(TrambBatch, VolumesAgreeWithClippedTriangles)
{
    TempDir dir;
    makeModel(dir);
    std::string csv = dir.file("hill.csv");
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--volumes", csv, dir.file("hill.ut1"), "--increment", "2.5", "--generate"}),
              0);

    // the same run in this process, for the full-precision values
    PainterState p;
    resetPainterState(p);
    ASSERT_TRUE(openModel(p, dir.file("hill.ut1")));
    // These two fields must match the --increment and --generate options of the run above, or the
    // two sets of slices differ.
    p.regions.volumeIncrement = 2.5;
    p.regions.generateRequest = true;
    computeVolumes(p.regions, p.engine.model);

    Model model = readModel(dir.file("hill"));
    int layersChecked = 0, slicesChecked = 0;
    std::string lines;
    for (int L = 0; L < 256; ++L) {
        const LayerRegion& g = p.regions.layers[L];
        if (g.empty) continue;
        ++layersChecked;
        for (int k = 0; k < g.sliceCount; ++k) {
            const Slice& s = g.slices[size_t(k)];
            Expected e;
            for (const TriangleRecord& t : model.triangles) {
                // Bit 0 of the flags marks a valid triangle; the others may not count towards a
                // layer. The vertex numbers index the points from zero.
                if (!(t.flags & 1) || t.layer != L) continue;
                const PointRecord* c[3] = {&model.points[size_t(t.vertex[0])], &model.points[size_t(t.vertex[1])],
                                           &model.points[size_t(t.vertex[2])]};
                long double ux = c[1]->x - c[0]->x, uy = c[1]->y - c[0]->y, uz = c[1]->z - c[0]->z;
                long double vx = c[2]->x - c[0]->x, vy = c[2]->y - c[0]->y, vz = c[2]->z - c[0]->z;
                long double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                // Length of the triangle's normal over its vertical part, which is the ratio of
                // sloping surface to plan area. A normal of (3, 0, 4) gives 5 / 4 = 1.25. The
                // triangle is flat, so the same factor holds for each clipped part of it.
                long double f = std::sqrt(nx * nx + ny * ny + nz * nz) / std::fabs(nz);
                Part above = clipPart(c, s.level, 1), below = clipPart(c, s.level, -1);
                e.areaSoil += above.area, e.surfaceSoil += f * above.area, e.volumeSoil += above.integral;
                e.areaAir += below.area, e.surfaceAir += f * below.area, e.volumeAir += below.integral;
            }
            SCOPED_TRACE(testing::Message() << "layer " << L << " level " << s.level);
            expectClose(e.areaAir, s.areaAir, "areaAir");
            expectClose(e.areaSoil, s.areaSoil, "areaSoil");
            expectClose(e.surfaceAir, s.surfaceAir, "surfaceAir");
            expectClose(e.surfaceSoil, s.surfaceSoil, "surfaceSoil");
            expectClose(e.volumeAir, s.volumeAir, "volumeAir");
            expectClose(e.volumeSoil, s.volumeSoil, "volumeSoil");
            ++slicesChecked;
            char line[512];
            // Uses the in-process values and not the ones computed here, since a difference within
            // the tolerance could still change a last printed digit. Note that surfaceSoil has two
            // decimals where the other figures have three.
            snprintf(line, sizeof line, "\"%s\",%d,%.3f,%.3f,%.3f,%.3f,%.2f,%.3f,%.3f\n", g.name.c_str(), L, s.level,
                     s.areaAir, s.areaSoil, s.surfaceAir, s.surfaceSoil, s.volumeAir, s.volumeSoil);
            lines += line;
        }
    }
    // Lower bounds on the work done, so that the loops cannot pass by finding next to nothing to
    // compare.
    EXPECT_GT(layersChecked, 5);
    EXPECT_GT(slicesChecked, 30);
    // the program's table holds exactly these values
    std::string text = slurp(csv);
    // Skips the heading line. What follows must be the rows in ascending layer order, then slice
    // order, and the closing line.
    size_t first = text.find('\n') + 1;
    EXPECT_EQ(text.substr(first), lines + "end of file\n");
}

TEST(TrambBatch, SlopeClassesThenInfoShowTheStartRangeLayers)
{
    TempDir dir;
    makeModel(dir);
    // Read before the classify run, because triangles outside the five ranges are expected to keep
    // the layer they had.
    Model before = readModel(dir.file("hill"));
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "slope", dir.file("hill.ut1")}), 0);
    std::string info = dir.file("info.txt");
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--info", dir.file("hill.ut1")}, info), 0);

    // expected: the first start range (0..1, 1..2, 2..3, 3..4, 4..5 percent) of each slope
    const int colours[5] = {64, 112, 8, 160, 208};
    // An ordered map, so the expected lines come out in ascending layer number, the order in which
    // the info text has to list them.
    std::map<int, long double> area;
    for (const TriangleRecord& t : before.triangles) {
        if (!(t.flags & 1)) continue;
        const PointRecord &a = before.points[size_t(t.vertex[0])], &b = before.points[size_t(t.vertex[1])],
                          &c = before.points[size_t(t.vertex[2])];
        long double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        long double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // Horizontal part of the normal over its full length, so this is 100 times the sine of the
        // slope angle and not the tangent. A normal of (3, 0, 4) gives 60, where the tangent would
        // give 75.
        long double slope = 100 * std::sqrt(nx * nx + ny * ny) / std::sqrt(nx * nx + ny * ny + nz * nz);
        int layer = t.layer;
        // Both ends of a range are inclusive and the first match wins: a slope of exactly 1 gets
        // colour 64, not 112. A slope above 5 matches no range.
        for (int r = 0; r < 5; ++r)
            if (slope >= r && slope <= r + 1) {
                layer = colours[r];
                break;
            }
        // Half the vertical part of the normal is the plan area, positive for corners that run
        // anticlockwise.
        area[layer] += nz / 2;
    }
    std::ostringstream expected;
    for (auto& [layer, a] : area) {
        char line[128];
        snprintf(line, sizeof line, "layer %d: area %.3f", layer, (double)a);
        expected << line << "\n";
    }
    std::ostringstream got;
    std::istringstream lines(slurp(info));
    // Only the layer number and area are compared, so each line is cut before its lowest level.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("layer ", 0) == 0) got << line.substr(0, line.find(" lowest")) << "\n";
    EXPECT_EQ(got.str(), expected.str());
    // A grid of 40 by 30 points has 39 * 29 = 1131 cells, and two triangles in each make 2262.
    EXPECT_NE(slurp(info).find("triangles: 2262\n"), std::string::npos);

    // the close wrote the backup pair (layers changed) and the parameter file
    EXPECT_EQ(slurp(dir.file("hill.uu1")), slurp(dir.file("hill.ut1")));
    EXPECT_EQ(slurp(dir.file("hill.uo1")), slurp(dir.file("hill.up1")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("hill.ot1")));
}

TEST(TrambBatch, ClassifyKeepsTheLevelsGeneratedAtStartUp)
{
    TempDir dir;
    makeModel(dir);
    // layer 9 before the classes: its highest level, generated at start-up as a slice
    Model before = readModel(dir.file("hill"));
    double highest9 = -1e300, highestAll = -1e300;
    for (const TriangleRecord& t : before.triangles) {
        if (!(t.flags & 1)) continue;
        for (int k = 0; k < 3; ++k) {
            double z = before.points[size_t(t.vertex[k])].z;
            highestAll = std::max(highestAll, z);
            if (t.layer == 9) highest9 = std::max(highest9, z);
        }
    }
    // Still at its starting value if the model had no triangle in layer 9, in which case the rest
    // would prove nothing.
    ASSERT_GT(highest9, -1e300);
    ASSERT_NE(highest9, std::floor(highest9));  // not one of the whole-metre levels
    ASSERT_GT(highestAll, highest9 + 1);         // the classes raise layer 9's highest level

    // The level range moves ground from 160 to 1000 into layer 9, which raises that layer's
    // highest level during the run. The temporary stream is closed at the end of this statement,
    // so the file is complete before tramb starts.
    std::ofstream(dir.file("p.ot1")) << "<?xml version=\"1.0\">\n<orvel_corvanis_param>\n"
                                        "<rangelevel><level colour=\"9\" flag=\"true\" from=\"160\" to=\"1000\" />"
                                        "</rangelevel>\n<volumes increment=\"1\" extraheight=\"0\"></volumes>\n"
                                        "<axis tidy=\"false\" generate=\"true\" />\n</orvel_corvanis_param>\n";
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "level", dir.file("hill.ut1"), "--params", dir.file("p.ot1")}),
              0);
    // The parameters were read from p.ot1, but the result is written beside the model under the
    // model's own name.
    std::string written = slurp(dir.file("hill.ot1"));
    size_t at = written.find("<catchment name=\"try009\" number=\"9\">");
    ASSERT_NE(at, std::string::npos);
    // Cut down to layer 9's own element, so that an equal level in another layer cannot satisfy
    // the check.
    std::string catchment = written.substr(at, written.find("</catchment>", at) - at);
    char level[64];
    snprintf(level, sizeof level, "level=\"%.3f\"", highest9);
    EXPECT_NE(catchment.find(level), std::string::npos) << level;
}

// A folder under the backup's name makes the write fail even for root, which removed write
// permissions would not. It must also still be there afterwards.
TEST(TrambBatch, ClassifyExitsTwoWhenTheBackupPairCannotBeWritten)
{
    TempDir dir;
    makeModel(dir);
    std::filesystem::create_directory(dir.file("hill.uu1"));  // in the way of the backup triangles
    EXPECT_EQ(run(dir.path, {BIN + "tramb", "--classify", "slope", dir.file("hill.ut1")}), 2);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("hill.uu1")));
}

TEST(TrambBatch, ParameterFileWrittenReadAndWrittenAgainIsIdentical)
{
    TempDir dir;
    makeModel(dir);
    // Cuts from the date attribute up to the next '>', as the time differs between runs. If there
    // is no date, erase gets a position past the end and throws, so the test fails rather than
    // comparing unstripped text.
    auto withoutClock = [](std::string text) {
        size_t at = text.find(" date=\"");
        size_t end = text.find('>', at);
        return text.erase(at, end - at);
    };
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "aspect", dir.file("hill.ut1")}), 0);
    std::string first = slurp(dir.file("hill.ot1"));
    ASSERT_NE(first.find("<apply mode=4 />"), std::string::npos);
    ASSERT_NE(first.find("<catchment name=\"try064\" number=\"64\">"), std::string::npos);
    // This run starts with the first run's hill.ot1 beside the model, which the first one did not
    // have.
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "aspect", dir.file("hill.ut1")}), 0);
    std::string second = slurp(dir.file("hill.ot1"));
    EXPECT_EQ(withoutClock(second), withoutClock(first));
}

TEST(TrambBatch, CommandLineErrorsExitTwo)
{
    TempDir dir;
    makeModel(dir);
    // The args leave out the program name, and status is the expected exit status. The width
    // 4294967304 is 2^32 + 8, which would shrink to 8 if it were cut to 32 bits, and 1e999 is
    // beyond the range of a double.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // without a batch word the window starts; no job can be found here
        {{}, 1},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--info"}, 2},
        {{"--info", dir.file("absent.ut1")}, 2},
        {{"--info", dir.file("ab.xy1")}, 2},
        {{"--volumes", dir.file("v.csv")}, 2},
        {{"--classify", "steepness", dir.file("hill.ut1")}, 2},
        {{"--volumes", "v.csv", "m.ut1", "--increment", "two"}, 2},
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--generate", "--increment", "inf"}, 2},
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--extra-height", "nan"}, 2},
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--increment", "0.5"}, 0},
        // an increment the volumes cannot use, files named that are not there
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--increment", "0"}, 2},
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--increment", "-1", "--generate"}, 2},
        {{"--volumes", dir.file("v.csv"), dir.file("hill.ut1"), "--params", dir.file("missing.ot1")}, 2},
        {{"--classify", "slope", dir.file("hill.ut1"), "--params", dir.file("missing.ot1")}, 2},
        {{"--classify", "reference", dir.file("hill.ut1"), "--reference", dir.file("missing.ut1")}, 2},
        {{"--classify", "depth", dir.file("hill.ut1"), "--reference", dir.file("missing.ut1")}, 2},
        {{"--classify", "reference", dir.file("hill.ut1"), "--reference", dir.file("hill.ut1")}, 0},
        {{"--frobnicate"}, 2},
        {{"--params", "x.ot1"}, 2},
        {{"--plan", dir.file("hill.ut1")}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--size", "4294967304x600"}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--size", "4x600"}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--size", "640x-480"}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--bearing", "1e999"}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--tilt", "400"}, 2},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.file("p.png"), "--size", "64x48", "--tilt", "30"}, 0},
        {{"--plan", dir.file("hill.ut1"), "--out", dir.path + "/no/such/dir/p.png"}, 2},
    };
    // The rows share one folder and one model and run in order, so a later row sees whatever an
    // earlier successful one has written.
    for (Case& c : cases) {
        std::vector<std::string> args = {BIN + "tramb"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.size() > 1 ? args[1] : "(none)");
        EXPECT_EQ(run(dir.path, args), c.status);
    }
}

TEST(TrambBatch, InfoCountsNoDrainageOfTrianglesOutOfTheModel)
{
    TempDir dir;
    makeModel(dir);
    // every record flagged valid with point numbers -1 and every edge flagged ridge and stream
    std::string triangles = dir.file("hill.ut1");
    std::ofstream(triangles, std::ios::binary) << std::string(slurp(triangles).size(), char(0xff));
    std::string info = dir.file("info.txt");
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--info", triangles}, info), 0);
    std::string text = slurp(info);
    EXPECT_NE(text.find("ridge edges: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("stream edges: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("total area: 0.000\n"), std::string::npos) << text;
}

TEST(TrambBatch, DamagedParameterFileIsKeptBeforeItIsWrittenOver)
{
    TempDir dir;
    makeModel(dir);
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "aspect", dir.file("hill.ut1")}), 0);
    std::string damaged = slurp(dir.file("hill.ot1"));
    size_t at = damaged.find("colour=\"000\"");
    ASSERT_NE(at, std::string::npos);
    // The text up to and including the opening quote is 8 characters and the digits are 3, so the
    // closing quote is at offset 8 + 3 = 11.
    damaged[at + 11] = char(0xff);  // one damaged byte: an attribute's closing quote
    std::ofstream(dir.file("hill.ot1"), std::ios::binary) << damaged;
    ASSERT_EQ(run(dir.path, {BIN + "tramb", "--classify", "aspect", dir.file("hill.ut1")}), 0);
    // The kept copy must equal the damaged text byte for byte, the bad byte included, while the
    // run itself still succeeds and writes a new file.
    EXPECT_EQ(slurp(dir.file("hill.ot1~")), damaged);
    EXPECT_NE(slurp(dir.file("hill.ot1")).find("<apply mode=4 />"), std::string::npos);
}
