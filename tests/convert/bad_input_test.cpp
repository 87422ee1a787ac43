// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input: each gives its message, exit status 2 and no file at the target.
#include "tests/convert/convert_test_util.h"

#include <fstream>

namespace {

// Runs the converter on damaged, misplaced or contradictory sources and checks that it answers
// with exit status 2, a message naming the culprit, and no output file. One helper fills a fresh
// TempDir with the sources, so it has to run before any conversion in that folder. The tests then
// call convert() with names relative to the folder and inspect status, error text and what lies on
// disk. A second group checks that a refusal spares a model already at the target, and a last one
// covers the help, version and usage answers.
void makeSources(const TempDir& dir)
{
    writeAsciiGrid(dir, "g.asc", 500000, 5000000, 10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The ASCII grid carries no coordinate system, so GDAL adds one here. A failed ASSERT returns
    // from the enclosing function, which is why this helper returns void.
    ASSERT_EQ(runProgram({"gdal_translate", "-q", "-a_srs", "EPSG:32632", "g.asc", "g.tif"}, dir.path).status, 0);
    std::string tif = dir.read("g.tif");
    dir.write("cut.tif", tif.substr(0, tif.size() / 2));
    // The explicit length 9 gives one byte per pixel of the 3 x 3 picture; the escapes are octal,
    // so \10 and \11 are the bytes 8 and 9.
    dir.write("plain.pgm", std::string("P5\n3 3\n255\n") + std::string("\1\2\3\4\5\6\7\10\11", 9));  // placed nowhere
    dir.write("empty.csv", "");
    dir.write("nan.csv", "e,n,z\n1,2,3\n4,5,NaN\n7,8,9\n");
    dir.write("missing.xml", "<LandXML><Surfaces><Surface name=\"s\"><Definition surfType=\"TIN\"><Pnts>\n"
                             "<P id=\"1\">0 0 0</P><P id=\"2\">0 1 0</P><P id=\"3\">1 1 0</P></Pnts><Faces>\n"
                             "<F>1 2 3</F>\n<F>2 3 9</F>\n</Faces></Definition></Surface></Surfaces></LandXML>\n");
    {
        // an attribute far longer than any real file holds (the reader stops long before 2 GB)
        std::ofstream out(dir.file("huge.xml"), std::ios::binary);
        out << "<LandXML><Surfaces>\n<Surface name=\"";
        std::string block(1 << 20, 'a');
        for (int i = 0; i < 80; ++i) out << block;
        out << "\"></Surface></Surfaces></LandXML>\n";
    }
    // These four corners bound the data used with far.csv, whose breakline begins inside at (2, 2)
    // and leaves at (50, 50).
    dir.write("pts.csv", "1,1,1\n9,1,2\n9,9,3\n1,9,4\n");
    dir.write("far.csv", "id,e,n,z\n1,2,2,1\n1,50,50,1\n");
    dir.write("fold.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 4 3\n");
    dir.write("line.csv", "0,0,0\n1,1,1\n2,2,2\n3,3,3\n");
}

// One folder serves the whole table, so a file left by one case would also fail the cases after
// it.
TEST(BadInput, EachRefusalNamesTheFileAndWhyAndLeavesNoFile)
{
    TempDir dir;
    makeSources(dir);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"cut.tif", "outp.ut1"}, "cut.tif: "},
        {{"plain.pgm", "outp.ut1"}, "plain.pgm: the raster has no georeference"},
        {{"empty.csv", "outp.ut1"}, "empty.csv: fewer than three distinct points (0)"},
        {{"nan.csv", "outp.ut1"}, "nan.csv: line 3: level \"NaN\" is not a finite number"},
        {{"missing.xml", "outp.ut1"}, "missing.xml: line 4: face names point 9, which the surface does not have"},
        {{"huge.xml", "outp.ut1"}, "huge.xml: line 2: a tag or attribute longer than 64 MB"},
        {{"pts.csv", "outp.ut1", "--breaklines", "far.csv"},
         "far.csv: line 2: breakline point 2 (50.000, 50.000) lies outside the data"},
        {{"fold.obj", "outp.ut1"}, "fold.obj: line 6: the face turns the other way"},
        {{"line.csv", "outp.ut1"}, "line.csv: the points lie on one line"},
        {{"g.tif", "outp.ut1", "--crs", "EPSG:999999"}, "--crs EPSG:999999: not a known system"},
        {{"g.tif", ".ut1"}, ".ut1: a triangle file name needs a name before its extension"},
        {{"g.tif", "outp.dxf"}, "outp.dxf: unknown target format"},
        {{"g.tif", "outp.ut1", "--max-error", "-1"}, "--max-error: \"-1\" is not a distance"},
        {{"nosuch.csv", "outp.ut1"}, "nosuch.csv: No such file or directory"},
    };
    // The message is searched for as a substring, so the table may give just the start of a text,
    // as for cut.tif, whose reason is left open.
    for (const auto& c : cases) {
        RunResult r = convert(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find("terrain-convert: " + c.message), std::string::npos) << c.args[0] << ": " << r.err;
        for (const char* left : {"outp.ut1", "outp.up1", "outp.prj", ".ut1", "outp.dxf"})
            EXPECT_FALSE(exists(dir.file(left))) << c.args[0] << " left " << left;
    }
    // nothing half-written either: only the sources are in the folder
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find("outp"), std::string::npos) << entry.path();
}

// Compares the bytes of both files of the pair before and after a refusal, so a rewrite with
// different content would show even if the model still loaded.
TEST(BadInput, ARefusedConversionLeavesTheModelAtTheTargetAsItWas)
{
    TempDir dir;
    makeSources(dir);
    ASSERT_EQ(convert(dir, {"g.tif", "keep.ut1"}).status, 0);
    std::string triangles = dir.read("keep.ut1"), points = dir.read("keep.up1");
    EXPECT_EQ(convert(dir, {"nan.csv", "keep.ut1"}).status, 2);
    EXPECT_EQ(dir.read("keep.ut1"), triangles);
    EXPECT_EQ(dir.read("keep.up1"), points);
    // a folder that takes no new file: refused with the reason, the old pair untouched
    std::filesystem::create_directory(dir.file("ro"));
    // The first pair must be written while the folder still takes new files; the permissions are
    // narrowed afterwards.
    ASSERT_EQ(convert(dir, {"g.tif", "ro/keep.ut1"}).status, 0);
    std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access(dir.file("ro").c_str(), W_OK) != 0) {  // root writes anyway
        RunResult r = convert(dir, {"pts.csv", "ro/keep.ut1"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    }
    // Write permission has to come back before the test ends, or TempDir could not delete the
    // files inside this folder.
    std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_all);
    // Nine points are the 3 x 3 grid of g.tif; a model made from pts.csv would have at most four.
    EXPECT_EQ(readModel(dir.file("ro/keep.ut1")).points.size(), 9u);
}

TEST(Program, HelpVersionAndUsage)
{
    TempDir dir;
    RunResult help = convert(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: terrain-convert SOURCE TARGET"), std::string::npos);
    RunResult version = convert(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so a new version number has to be entered here too.
    EXPECT_EQ(version.out, "terrain-convert 3.1.0\n");
    RunResult none = convert(dir, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("give a SOURCE and a TARGET"), std::string::npos);
    RunResult unknown = convert(dir, {"--frobnicate", "x"});
    EXPECT_EQ(unknown.status, 2);
}

}  // namespace
