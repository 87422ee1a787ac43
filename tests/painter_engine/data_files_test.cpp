// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/data_files.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"
#include "paint2_mesh.h"
#include "platform/core/messages.h"
#include "tests/common/temp_dir.h"

namespace {

// The goldens carry this date and time.
void fixedClock(std::string& date, std::string& time)
{
    // The writers take their clock as a function. With a fixed one the stamp in their output never
    // varies, and whole files can be compared byte for byte.
    date = "12/18/26";
    time = "14:35:07";
}

std::string slurp(const std::string& path)
{
    // Binary, so that damaged or cut files come back unchanged. A file that cannot be opened gives
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spill(const std::string& path, const std::string& text)
{
    // Replaces whatever the file held. A failed write is not reported here; it shows in the checks
    // that follow.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string golden(const char* name) { return std::string(TS_DATA_DIR) + "/painter2/" + name; }

// Everything the parameter file touches, and a two-triangle model of layer 2 for the volumes.
struct State {
    // A test usually fills one State, writes it, and reads the file into a second, fresh one, so a
    // value that was not read shows up as a default.
    LayerPalette palette;
    RangeTable ranges;
    RegionTable regions;
    PainterView view;
    PainterFileSettings settings;
    TestMesh mesh = gridMesh(2, 2, 10, [](double x, double y) { return 0.1 * x + 0.05 * y; });
    PainterModel m;
    State()
    {
        resetRegions(regions);
        // Puts the mesh on the layer that fillState names and gives slices, so the volumes written
        // with the parameters have triangles to measure.
        for (auto& t : mesh.triangles) t.layer = 2;
        attachMesh(m, mesh);
    }
    // The result refers to this State's members, so reading through it changes the State, which
    // must outlive it.
    ParameterTargets targets() { return {palette, ranges, regions, view, settings}; }
};

// A state with something other than the defaults in every element.
void fillState(State& s)
{
    installDefaultRanges(s.ranges);
    s.ranges.applyMode = APPLY_SLOPE;
    s.ranges.levelIncrement = 5, s.ranges.slopeIncrement = 1.5, s.ranges.aspectIncrement = 45;
    s.ranges.rows[2].flag[RANGE_DEPTH] = 0;
    s.palette.frozen[3] = true;
    s.palette.hidden[200] = s.palette.frozen[200] = true;
    s.regions.volumeIncrement = 0.25;
    s.regions.extraHeight = 0.5;
    s.regions.tidy = true;
    // Quotes, ampersand and angle brackets have to be escaped in the written attribute.
    s.regions.layers[2].name = "Pond \"A\" & <B>";
    LayerRegion& g = s.regions.layers[2];
    // The same range as the mesh's heights: 0.1 * 10 + 0.05 * 10 = 1.5 at the far corner.
    g.lowestLevel = 0, g.highestLevel = 1.5;
    // Room has to exist before slices[2] is written; a fresh table holds two rows.
    ensureSliceCapacity(g, 3);
    g.sliceCount = 3;
    g.slices[0].level = 0.5, g.slices[1].level = 1.0, g.slices[2].level = 1.25;
    DisplayOptions& o = s.view.options;
    o.triangleEdges = false, o.layerNumbers = true, o.catchment = o.ridges = true, o.overviewEdges = false;
    o.axis = true, o.paintBackFaces = true;
    // Differs from the zeros of a fresh view, which lets LibraryFileGivesOnlyGlobalValues see that
    // the library's file did not set them.
    s.view.cx = 2345678.12345, s.view.cy = 6789012.5, s.view.bearing = 30, s.view.tilt = 15.25;
    s.view.px = 2345600, s.view.py = 6789000, s.view.pz = 101.125;
    s.settings.eyeLevel = 150;
    s.settings.panels.legend = s.settings.panels.volume = s.settings.panels.axis3d = true;
    s.settings.currentJob = {"hill", '1'};
    s.settings.referenceJob = {"old & new", '7'};
    s.settings.parametersChanged = true;
}

}  // namespace

class DataFiles : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts in an empty folder
    // of its own.
    TempDir dir;
};

TEST_F(DataFiles, ParameterFileMatchesGoldenAndRoundTrips)
{
    State s;
    fillState(s);
    std::string name = dir.file("hill.ot1");
    ASSERT_TRUE(writePainterParameters(name, s.targets(), s.m, fixedClock));
    // A successful write clears the mark that there is something to save.
    EXPECT_FALSE(s.settings.parametersChanged);
    std::string first = slurp(name);
    std::string expected = slurp(golden("hill.ot1"));
    // the golden file names itself by a fixed path
    size_t at = expected.find("@DIR@");
    ASSERT_NE(at, std::string::npos);
    // Replaces the five characters of the placeholder with this run's folder, since the file
    // carries its own path.
    expected.replace(at, 5, dir.path);
    EXPECT_EQ(first, expected);

    State back;
    // The library folder does not exist, so a failed read cannot be hidden by falling back to the
    // library's file.
    ASSERT_TRUE(readPainterParameters(name, "/nonexistent", back.targets()));
    EXPECT_TRUE(back.view.options.layerNumbers);
    EXPECT_FALSE(back.view.options.triangleEdges);
    EXPECT_TRUE(back.settings.panels.legend);
    EXPECT_EQ(back.settings.referenceJob.job, "old & new");
    EXPECT_EQ(back.settings.referenceJob.run, '7');
    EXPECT_EQ(back.regions.layers[2].sliceCount, 3);
    EXPECT_EQ(back.ranges.applyMode, APPLY_SLOPE);
    EXPECT_TRUE(back.palette.frozen[3]);
    back.regions.layers[2].name = s.regions.layers[2].name;  // names come from the layer file
    // Writing what was read must give the first file again. This covers the elements that the
    // checks above do not name: one lost in reading would be missing or changed here.
    ASSERT_TRUE(writePainterParameters(name, back.targets(), back.m, fixedClock));
    EXPECT_EQ(slurp(name), first);
}

TEST_F(DataFiles, LayerFileMatchesGoldenAndReadsBack)
{
    RegionTable r;
    resetRegions(r);
    r.layers[0].name = "ground";
    r.layers[17].name = "cut <north> & \"fill\"";
    r.layers[17].texture = 12;
    // A negative texture number has to survive the trip as well.
    r.layers[255].texture = -3;
    PainterFileSettings settings;
    settings.layerNamesChanged = true;
    std::string name = dir.file("hill.ol1");
    ASSERT_TRUE(writeLayerFile(name, r, settings, fixedClock));
    EXPECT_FALSE(settings.layerNamesChanged);
    std::string expected = slurp(golden("hill.ol1"));
    size_t at = expected.find("@DIR@");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, 5, dir.path);
    EXPECT_EQ(slurp(name), expected);

    RegionTable back;
    resetRegions(back);
    ASSERT_TRUE(readLayerFile(name, "/nonexistent", back));
    // Goes over the whole table, so a name or texture landing on a wrong layer is noticed too.
    for (int L = 0; L < 256; ++L) {
        EXPECT_EQ(back.layers[L].name, r.layers[L].name) << L;
        EXPECT_EQ(back.layers[L].texture, r.layers[L].texture) << L;
    }
}

TEST_F(DataFiles, LayerFileRowRulesAndForeignFiles)
{
    std::string name = dir.file("x.ol1");
    // Colour 300 is outside 0 to 255 and is skipped. Layer 5 has no name, layer 6 a bare ampersand
    // and no texture, layer 7 a name of 300 characters and an unreadable texture. The XML
    // declaration ends in ">" without "?" and must still be accepted.
    spill(name,
          "<?xml version=\"1.0\">\n<orvel_triangle_lay file=\"x\" date=\"d\" time=\"t\">\n  <name_of_layer>\n"
          "     <layer colour=\"300\" name=\"big\" texture=\"1\" />\n"
          "     <layer colour=\"005\" texture=\"4\" />\n"
          "     <layer colour=\"006\" name=\"A & B\" />\n"
          "     <layer colour=\"007\" name=\"" + std::string(300, 'n') + "\" texture=\"x9\" />\n"
          "   </name_of_layer>\n</orvel_triangle_lay>\n");
    RegionTable r;
    resetRegions(r);
    // Set beforehand to show that a row without a texture resets it to 0 and does not leave the
    // old value.
    r.layers[6].texture = 8;
    ASSERT_TRUE(readLayerFile(name, "/nonexistent", r));
    EXPECT_EQ(r.layers[5].name, "not set");
    EXPECT_EQ(r.layers[5].texture, 4);
    EXPECT_EQ(r.layers[6].texture, 0);  // an unescaped ampersand does not stop the reading
    EXPECT_EQ(r.layers[7].name, std::string(255, 'n'));
    EXPECT_EQ(r.layers[7].texture, 0);
    EXPECT_EQ(r.layers[44].name, "try044");  // not named by the file: unchanged

    // not a layer file, and then the library's file
    spill(name, "<other/>");
    // The library folder has no triangle.ol yet, so the foreign root element ends in failure and
    // the table stays as the earlier file left it.
    EXPECT_FALSE(readLayerFile(name, dir.path, r));
    EXPECT_EQ(r.layers[5].name, "not set");
    spill(dir.file("triangle.ol"),
          "<?xml version=\"1.0\">\n<orvel_triangle_lay>\n<name_of_layer>\n<layer colour=\"9\" name=\"lib\" />\n"
          "</name_of_layer>\n</orvel_triangle_lay>\n");
    // The job's file is missing, so triangle.ol in the library folder is read, and that counts as
    // success.
    EXPECT_TRUE(readLayerFile(dir.file("missing.ol1"), dir.path, r));
    EXPECT_EQ(r.layers[9].name, "lib");
}

TEST_F(DataFiles, ParameterValueRules)
{
    std::string name = dir.file("rules.ot1");
    std::string rows;
    // Row i runs from i to i + 1 with colour i, so the first row has 0 for both its lower bound
    // and its colour, values that the other range kinds pass over.
    for (int i = 0; i < 14; ++i)
        rows += "        <level colour=\"" + std::to_string(i) + "\" flag=\"true\" from=\"" + std::to_string(i) +
                "\" to=\"" + std::to_string(i + 1) + "\" />\n";
    spill(name,
          "<?xml version=\"1.0\">\n<orvel_corvanis_param file=\"x\">\n"
          "    <apply mode=7 />\n"
          "    <rangedepth>\n"
          "        <depth colour=\"001\" flag=\"TRUE\" from=\"0\" to=\"0.0000\" />\n"
          "        <depth colour=\"002\" flag=\"yes\" from=\"-3\" />\n"
          "    </rangedepth>\n"
          "    <rangelevel increment=\"-2\" >\n" + rows +
          "    </rangelevel>\n"
          "    <rangeslope increment=\"0\" >\n"
          "        <slope colour=\"0\" flag=\"false\" from=\"12abc\" to=\"nan\" />\n"
          "    </rangeslope>\n"
          "  <volumes increment=\"0\" extraheight=\"0\">\n"
          "    <catchment name=\"a\" number=\"12\">\n"
          "      <slice level=\"5.5\" /><slice level=\"3.25\" /><slice />\n"
          "    </catchment>\n"
          "    <catchment name=\"b\"><slice level=\"1\" /></catchment>\n"
          "    <catchment number=\"300\"><slice level=\"1\" /></catchment>\n"
          "   </volumes>\n"
          "   <show points=\"TRUE\" poly=\"yes\" />\n"
          "</orvel_corvanis_param>\n");
    State s;
    installDefaultRanges(s.ranges);  // positions hold the start values
    // Positive values set beforehand show which increments in the file are refused: the -2 for
    // levels leaves 4, while the 0 for slopes is taken.
    s.ranges.levelIncrement = 4, s.ranges.slopeIncrement = 2;
    s.regions.volumeIncrement = 0.5, s.regions.extraHeight = 1;
    s.view.options.allPoints = false;
    ASSERT_TRUE(readPainterParameters(name, "/nonexistent", s.targets()));
    // Mode 7 is no known mode and becomes 0. The missing quotes are not the cause:
    // SideFilesOpenInTheirOwnLetterCase reads mode=4 written the same way.
    EXPECT_EQ(s.ranges.applyMode, 0);
    EXPECT_TRUE(s.view.options.allPoints);
    EXPECT_TRUE(s.view.options.triangleEdges);  // "yes" is false: all edges stay drawn
    // depth: 0 bounds keep what the position held; "yes" is false
    EXPECT_EQ(s.ranges.count[RANGE_DEPTH], 2);
    EXPECT_EQ(s.ranges.rows[0].from[RANGE_DEPTH], 2);
    EXPECT_EQ(s.ranges.rows[0].to[RANGE_DEPTH], 99);
    EXPECT_EQ(s.ranges.rows[0].flag[RANGE_DEPTH], 1);
    EXPECT_EQ(s.ranges.rows[1].from[RANGE_DEPTH], -3);
    EXPECT_EQ(s.ranges.rows[1].to[RANGE_DEPTH], 2);
    EXPECT_EQ(s.ranges.rows[1].flag[RANGE_DEPTH], 0);
    // level: every value taken, 0 included; fourteen rows grow the table to 32
    EXPECT_EQ(s.ranges.count[RANGE_LEVEL], 14);
    EXPECT_EQ(s.ranges.rows[0].from[RANGE_LEVEL], 0);
    EXPECT_EQ(s.ranges.rows[0].colour[RANGE_LEVEL], 0);
    EXPECT_EQ(s.ranges.rows[13].to[RANGE_LEVEL], 14);
    // Thirteen rows leave the table at 16 and the fourteenth doubles it; the end of this test
    // checks the other side of that limit.
    EXPECT_EQ(rangeCapacity(s.ranges), 32);
    EXPECT_EQ(s.ranges.levelIncrement, 4);  // only a positive increment
    // slope: increment always; colour 0 and unreadable "to" keep the position's values
    EXPECT_EQ(s.ranges.slopeIncrement, 0);
    EXPECT_EQ(s.ranges.rows[0].colour[RANGE_SLOPE], 64);
    // "12abc" is read up to its first unusable character, while "nan" counts as 0 and so leaves
    // the bound of 1 in place.
    EXPECT_EQ(s.ranges.rows[0].from[RANGE_SLOPE], 12);
    EXPECT_EQ(s.ranges.rows[0].to[RANGE_SLOPE], 1);
    EXPECT_EQ(s.ranges.rows[0].flag[RANGE_SLOPE], 0);
    // A kind of range that the file does not mention ends up with no rows, although five start
    // rows were installed before.
    EXPECT_EQ(s.ranges.count[RANGE_ASPECT], 0);
    EXPECT_EQ(s.ranges.count[RANGE_EDIT], 0);
    // volumes: three slices in file order, a missing level repeats the last, a missing
    // number the previous catchment's
    EXPECT_EQ(s.regions.volumeIncrement, 0.5);
    EXPECT_EQ(s.regions.extraHeight, 1);
    const LayerRegion& g = s.regions.layers[12];
    // Three slices come from catchment "a" and one from "b", which has no number and so is added
    // to layer 12. Number 300 is no layer, and its slice is dropped.
    ASSERT_EQ(g.sliceCount, 4);
    EXPECT_EQ(g.slices[0].level, 5.5);
    EXPECT_EQ(g.slices[1].level, 3.25);
    EXPECT_EQ(g.slices[2].level, 3.25);
    EXPECT_EQ(g.slices[3].level, 1);

    // thirteen rows still fit the first sixteen
    State t;
    std::string thirteen;
    for (int i = 0; i < 13; ++i) thirteen += "<aspect from=\"1\" to=\"2\" />";
    // The file needs neither an XML declaration nor line breaks.
    spill(name, "<orvel_corvanis_param><rangeaspect>" + thirteen + "</rangeaspect></orvel_corvanis_param>");
    ASSERT_TRUE(readPainterParameters(name, "/nonexistent", t.targets()));
    EXPECT_EQ(t.ranges.count[RANGE_ASPECT], 13);
    EXPECT_EQ(rangeCapacity(t.ranges), 16);
}

TEST_F(DataFiles, LibraryFileGivesOnlyGlobalValues)
{
    State lib;
    fillState(lib);
    // The name corvanis.ot makes this the library's parameter file. There is no hill.ot1 in the
    // folder, so the read below falls back to it.
    ASSERT_TRUE(writePainterParameters(dir.file("corvanis.ot"), lib.targets(), lib.m, fixedClock));

    State s;
    s.regions.layers[2].sliceCount = 0;
    ASSERT_TRUE(readPainterParameters(dir.file("hill.ot1"), dir.path, s.targets()));
    // global: ranges, apply mode, display options, panels
    EXPECT_EQ(s.ranges.count[RANGE_DEPTH], 5);
    EXPECT_EQ(s.ranges.applyMode, APPLY_SLOPE);
    EXPECT_TRUE(s.view.options.layerNumbers);
    EXPECT_TRUE(s.view.options.catchment);
    EXPECT_TRUE(s.settings.panels.legend);
    EXPECT_TRUE(s.regions.tidy);
    // own file only: frozen and hidden, volumes, shading, eye, model, jobs
    EXPECT_FALSE(s.palette.frozen[3]);
    EXPECT_FALSE(s.palette.hidden[200]);
    EXPECT_EQ(s.regions.layers[2].sliceCount, 0);
    // The library's file was written with 0.25; the 0 is what a fresh table has.
    EXPECT_EQ(s.regions.volumeIncrement, 0);
    EXPECT_FALSE(s.view.options.paintBackFaces);
    EXPECT_EQ(s.view.cx, 0);
    EXPECT_EQ(s.view.pz, 0);
    EXPECT_EQ(s.settings.eyeLevel, 0);
    EXPECT_TRUE(s.settings.currentJob.job.empty());
    EXPECT_TRUE(s.settings.referenceJob.job.empty());
}

TEST_F(DataFiles, UnusableParameterFileInstallsStartRanges)
{
    // Nothing at all, text that is not XML, and well-formed XML with the root element of the other
    // kind of file.
    for (const char* text : {"", "not xml at all <", "<orvel_triangle_lay/>"}) {
        SCOPED_TRACE(text);
        spill(dir.file("bad.ot1"), text);
        State s;
        s.view.options.blobs = false;
        // A wrong count that the start ranges must replace by 5. The display option above, in
        // contrast, must be left alone.
        s.ranges.count[RANGE_SLOPE] = 9;
        EXPECT_FALSE(readPainterParameters(dir.file("bad.ot1"), "/nonexistent", s.targets()));
        EXPECT_EQ(s.ranges.count[RANGE_SLOPE], 5);
        EXPECT_EQ(s.ranges.rows[0].colour[RANGE_SLOPE], 64);
        EXPECT_FALSE(s.view.options.blobs);
    }
}

TEST_F(DataFiles, DirectoryInPlaceOfAFileIsAFileThatCannotBeOpened)
{
    // the job's names are directories: the library's files are read instead
    std::filesystem::create_directory(dir.file("hill.ol1"));
    // On Linux a directory can be opened for reading and fails only when it is read, so a
    // successful open does not prove that there is a file.
    std::filesystem::create_directory(dir.file("hill.ot1"));
    spill(dir.file("triangle.ol"),
          "<?xml version=\"1.0\">\n<orvel_triangle_lay>\n<name_of_layer>\n<layer colour=\"9\" name=\"lib\" />\n"
          "</name_of_layer>\n</orvel_triangle_lay>\n");
    State lib;
    fillState(lib);
    ASSERT_TRUE(writePainterParameters(dir.file("corvanis.ot"), lib.targets(), lib.m, fixedClock));
    State s;
    EXPECT_TRUE(readLayerFile(dir.file("hill.ol1"), dir.path, s.regions));
    EXPECT_EQ(s.regions.layers[9].name, "lib");
    EXPECT_TRUE(readPainterParameters(dir.file("hill.ot1"), dir.path, s.targets()));
    EXPECT_EQ(s.ranges.applyMode, APPLY_SLOPE);

    // the library's names are directories too: nothing read, start ranges, no crash
    std::string other = dir.file("lib2");
    // Creates the parent folder lib2 along with the directory that takes the file's name.
    std::filesystem::create_directories(other + "/triangle.ol");
    std::filesystem::create_directories(other + "/corvanis.ot");
    State t;
    EXPECT_FALSE(readLayerFile(dir.file("hill.ol1"), other, t.regions));
    // The name a reset table gives to layer 9, so nothing was read into it.
    EXPECT_EQ(t.regions.layers[9].name, "try009");
    EXPECT_FALSE(readPainterParameters(dir.file("hill.ot1"), other, t.targets()));
    EXPECT_EQ(t.ranges.count[RANGE_DEPTH], 5);
    EXPECT_EQ(t.ranges.applyMode, APPLY_REFERENCE);
}

TEST_F(DataFiles, VolumeTableLines)
{
    State s;
    s.regions.layers[2].name = "pond \"north\"";
    s.regions.volumeIncrement = 0.5;
    // Without the request no levels at the increment of 0.5 would be built, and the count of lines
    // at the end would not hold.
    s.regions.generateRequest = true;
    computeVolumes(s.regions, s.m);
    std::string name = dir.file("volumes.csv");
    ASSERT_TRUE(writeVolumeFile(name, s.regions, fixedClock));
    std::string text = slurp(name);
    std::string head = "Orvel_Corvanis volume file <" + name +
                       "> increment=\"0.5000\" extraheight=\"0.0000\"  on 12/18/26 at 14:35:07 \n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // levels 0, 0.5, 1, 1.5 over a 10 x 10 plane rising 0.1 east and 0.05 north
    EXPECT_NE(text.find("\n\"pond \"\"north\"\"\",2,0.000,0.000,100.000,0.000,100.62,0.000,75.000\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 12), "end of file\n");
    int lines = 0;
    for (char c : text) lines += c == '\n';
    // One heading, four levels of layer 2 and the closing line; layers without triangles add
    // nothing.
    EXPECT_EQ(lines, 1 + 4 + 1);

    // an unwritable place writes nothing and says nothing
    EXPECT_FALSE(writeVolumeFile("/nonexistent/dir/v.csv", s.regions, fixedClock));
}

TEST(DataValues, NumbersAndFlags)
{
    EXPECT_TRUE(readFlag("TRUE"));
    EXPECT_TRUE(readFlag("True"));
    EXPECT_FALSE(readFlag("yes"));
    // The comparison ignores letter case but not a trailing blank.
    EXPECT_FALSE(readFlag("true "));
    // A leading zero does not mean octal, which would give 52. Colours are written with three
    // digits, so this matters for the files.
    EXPECT_EQ(readInteger("064"), 64);
    EXPECT_EQ(readInteger("-12.9"), -12);
    EXPECT_EQ(readInteger("x1"), 0);
    // Too large a number stops at the greatest long and does not wrap round.
    EXPECT_EQ(readInteger("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(readNumber("2.5e1m"), 25);
    EXPECT_EQ(readNumber(" -0.125"), -0.125);
    // Hexadecimal is not accepted: reading stops at the x, which leaves 0.
    EXPECT_EQ(readNumber("0x10"), 0);
    EXPECT_EQ(readNumber("inf"), 0);
    // A value beyond the range of a double gives 0 and not infinity, like the word "inf" above.
    EXPECT_EQ(readNumber("1e999"), 0);
    EXPECT_EQ(readNumber("."), 0);
    // The apostrophe stays because attribute values are written between double quotes. Ampersands
    // must be replaced first or in a single pass, or those of the other escapes would be escaped
    // again.
    EXPECT_EQ(escapeXml("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
}

namespace {

// Lets the tests below put both kinds of file through the same steps, with writeJobFile and
// readJobFile choosing the function.
enum class JobFile { Parameters, Layers };

// Writes the file of a filled state through its writer.
bool writeJobFile(JobFile kind, const std::string& name, State& s)
{
    if (kind == JobFile::Parameters) return writePainterParameters(name, s.targets(), s.m, fixedClock);
    return writeLayerFile(name, s.regions, s.settings, fixedClock);
}
// Names a library folder that does not exist, so the result speaks for the job's file alone.
bool readJobFile(JobFile kind, const std::string& name, State& s)
{
    if (kind == JobFile::Parameters) return readPainterParameters(name, "/nonexistent", s.targets());
    return readLayerFile(name, "/nonexistent", s.regions);
}

// The written text with one byte damaged: an attribute's closing quote.
std::string damagedByte(const std::string& text)
{
    std::string bad = text;
    size_t at = bad.find("colour=\"000\"");
    // The text searched for is 12 characters long, so offset 11 is its closing quote. The byte
    // 0xff never occurs in UTF-8. Text without the pattern is returned whole, and the caller's
    // check for a failed read would then show it.
    if (at != std::string::npos) bad[at + 11] = char(0xff);
    return bad;
}

}  // namespace

TEST_F(DataFiles, UnreadableJobFilesAreReportedAndKeptBeforeTheyAreWrittenOver)
{
    struct Row {
        const char* name;
        JobFile kind;
        // A plain function pointer takes damagedByte as well as lambdas that capture nothing.
        std::string (*damage)(const std::string&);
    } rows[] = {
        {"parameters, one damaged byte", JobFile::Parameters, damagedByte},
        {"parameters, not XML", JobFile::Parameters, [](const std::string&) { return std::string("not xml at all <"); }},
        {"parameters, another root", JobFile::Parameters, [](const std::string&) { return std::string("<other/>"); }},
        {"layers, one damaged byte", JobFile::Layers, damagedByte},
        {"layers, another root", JobFile::Layers, [](const std::string&) { return std::string("<other/>"); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string name = dir.file(r.kind == JobFile::Parameters ? "hill.ot1" : "hill.ol1");
        // Rows of the same kind share one file name, so the copy kept by the row before has to go
        // first.
        std::filesystem::remove(name + "~");
        State s;
        fillState(s);
        ASSERT_TRUE(writeJobFile(r.kind, name, s));
        std::string damaged = r.damage(slurp(name));
        spill(name, damaged);

        clearRecordedMessages();
        State back;
        EXPECT_FALSE(readJobFile(r.kind, name, back));
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Warning);
        const char* what = r.kind == JobFile::Parameters ? "parameter file" : "layer file";
        EXPECT_EQ(recordedMessages()[0].text, std::string("Cannot read the ") + what + " <" + name +
                                                  ">; it is kept as <" + name + "~> when it is next written");

        // Writing checks the file already there: since it cannot be read, its bytes are first kept
        // under the name with "~", and then the new file takes its place.
        ASSERT_TRUE(writeJobFile(r.kind, name, back));
        EXPECT_EQ(slurp(name + "~"), damaged);
        State again;
        EXPECT_TRUE(readJobFile(r.kind, name, again));
        // a readable file is written over without a copy: the kept one stays
        ASSERT_TRUE(writeJobFile(r.kind, name, again));
        EXPECT_EQ(slurp(name + "~"), damaged);
    }
}

// The XML reader recurses once per nested element: a deep file must be refused, not overflow
// the stack; a shallow one still reads.
TEST_F(DataFiles, DeeplyNestedJobFilesAreRefused)
{
    struct Row {
        JobFile kind;
        int depth;
        bool read;
    };
    // The shallow rows show that the added elements as such are accepted, so the refusal of the
    // deep ones comes from their depth.
    const Row rows[] = {{JobFile::Parameters, 60, true},    {JobFile::Parameters, 300000, false},
                        {JobFile::Layers, 60, true},        {JobFile::Layers, 300000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.kind == JobFile::Parameters ? "parameters " : "layers ") << r.depth);
        std::string name = dir.file(r.kind == JobFile::Parameters ? "deep.ot1" : "deep.ol1");
        State s;
        fillState(s);
        ASSERT_TRUE(writeJobFile(r.kind, name, s));
        std::string text = slurp(name);
        // Finds the closing tag of the root element, so the nested elements go in as its last
        // children and the file stays well formed.
        size_t end = text.rfind("</");
        ASSERT_NE(end, std::string::npos);
        std::string open, close;
        // Each step adds one level and three distractions: "/>" inside an attribute value, a tag
        // inside a comment, and an empty element. Depth counted by angle brackets alone would come
        // out wrong.
        for (int i = 0; i < r.depth; ++i) open += "<a x=\"/>\"><!-- <b> --><c />", close += "</a>";
        spill(name, text.substr(0, end) + open + close + text.substr(end));

        clearRecordedMessages();
        State back;
        EXPECT_EQ(readJobFile(r.kind, name, back), r.read);
        EXPECT_EQ(recordedMessages().size(), r.read ? 0u : 1u);
    }
}

// The parser skipped past the end of a file that ended inside a UTF-8 sequence: such a file is
// refused with its message, and a whole one still reads.
TEST_F(DataFiles, JobFilesEndingInsideACharacterAreRefused)
{
    for (JobFile kind : {JobFile::Parameters, JobFile::Layers}) {
        // The uncut file is the control: it takes the same path and must read without a message.
        for (bool cut : {true, false}) {
            SCOPED_TRACE(testing::Message() << (kind == JobFile::Parameters ? "parameters " : "layers ") << cut);
            std::string name = dir.file(kind == JobFile::Parameters ? "cut.ot1" : "cut.ol1");
            State s;
            fillState(s);
            ASSERT_TRUE(writeJobFile(kind, name, s));
            std::string text = slurp(name);
            size_t at = text.rfind("=\"");
            ASSERT_NE(at, std::string::npos);
            // Keeps the text up to the opening quote of the last attribute and adds 0xf4, the
            // first byte of a four-byte UTF-8 sequence, with nothing after it.
            spill(name, cut ? text.substr(0, at + 2) + "\xf4" : text);
            clearRecordedMessages();
            State back;
            EXPECT_EQ(readJobFile(kind, name, back), !cut);
            EXPECT_EQ(recordedMessages().size(), cut ? 1u : 0u);
        }
    }
}

TEST_F(DataFiles, UnreadableFileThatCannotBeKeptIsNotWrittenOver)
{
    std::string name = dir.file("hill.ot1");
    spill(name, "not xml at all <");
    // A directory with something in it holds the name of the copy, so the unreadable file cannot
    // be put there.
    std::filesystem::create_directories(name + "~/taken");
    State s;
    clearRecordedMessages();
    // The write has to give up before it touches the file: without the copy, its old contents
    // would be lost.
    EXPECT_FALSE(writePainterParameters(name, s.targets(), s.m, fixedClock));
    EXPECT_EQ(slurp(name), "not xml at all <");
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
    EXPECT_EQ(recordedMessages()[0].text,
              "Cannot keep the unreadable file <" + name + "> as <" + name + "~>; it is not written over");
}

TEST_F(DataFiles, MissingOrEmptyJobFilesAreNotReported)
{
    spill(dir.file("empty.ot1"), "");
    spill(dir.file("empty.ol1"), "");
    clearRecordedMessages();
    State s;
    EXPECT_FALSE(readPainterParameters(dir.file("missing.ot1"), "/nonexistent", s.targets()));
    EXPECT_FALSE(readPainterParameters(dir.file("empty.ot1"), "/nonexistent", s.targets()));
    EXPECT_FALSE(readLayerFile(dir.file("missing.ol1"), "/nonexistent", s.regions));
    EXPECT_FALSE(readLayerFile(dir.file("empty.ol1"), "/nonexistent", s.regions));
    // A new job has no files yet, and an empty one holds nothing to lose, so neither calls for a
    // warning.
    EXPECT_TRUE(recordedMessages().empty());
    ASSERT_TRUE(writePainterParameters(dir.file("empty.ot1"), s.targets(), s.m, fixedClock));
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.ot1~")));  // nothing was lost
}

// A parameter write that fails after its volumes are computed (here: the file size limit, as a
// kill would) leaves the folder as it was: no empty file, no temporary, the old file whole.
TEST_F(DataFiles, FailedParameterWriteLeavesTheFolderAsItWas)
{
    State s;
    fillState(s);
    std::string old = dir.file("old.ot1"), fresh = dir.file("fresh.ot1");
    ASSERT_TRUE(writePainterParameters(old, s.targets(), s.m, fixedClock));
    std::string before = slurp(old);
    for (const std::string& name : {old, fresh}) {
        SCOPED_TRACE(name);
        // The size limit binds the whole process and cannot be raised again without privileges, so
        // it is set in a child and the test run itself goes on without it.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Exceeding the limit raises this signal, which would end the child. With it ignored
            // the write call returns an error, and that is the path under test.
            signal(SIGXFSZ, SIG_IGN);
            // 64 bytes as both soft and hard limit, far less than a parameter file needs.
            rlimit limit{64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Leaves without the exit handlers and buffered output inherited from the test
            // program, which would otherwise run twice. The code is turned round: 0 means that the
            // write failed as it should.
            _exit(writePainterParameters(name, s.targets(), s.m, fixedClock) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Tells an ordinary end from death by a signal, where the exit status would mean nothing.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);  // the write failed
    }
    EXPECT_EQ(slurp(old), before);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // Counting the entries also finds a leftover temporary file, whatever its name may be.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        ++entries;
        EXPECT_EQ(e.path().string(), old);
    }
    EXPECT_EQ(entries, 1);
}

// The side files of a job copied from a file system that ignores letter case open by the names
// the painter gives them, the one with the exact name first; two candidates leave both alone.
TEST_F(DataFiles, SideFilesOpenInTheirOwnLetterCase)
{
    // The %s takes the name of layer 7, by which a case can tell which of two files was read.
    const std::string layers = "<?xml version=\"1.0\">\n<orvel_triangle_lay>\n<name_of_layer>\n"
                               "<layer colour=\"7\" name=\"%s\" />\n</name_of_layer>\n</orvel_triangle_lay>\n";
    auto layerFile = [&](const char* name) {
        char text[512];
        snprintf(text, sizeof text, layers.c_str(), name);
        return std::string(text);
    };
    // Mode 4 is the aspect mode, which the cases compare with; a fresh table has another.
    const std::string params = "<?xml version=\"1.0\">\n<orvel_corvanis_param>\n<apply mode=4 />\n</orvel_corvanis_param>\n";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> onDisk;
        const char* asked;
        bool taken;
        std::function<bool(const std::string&)> reads;  // read `asked`; true when it took the file
    };
    const Case cases[] = {
        {"layer file in capitals", {{"HILL.OL1", layerFile("upper")}}, "hill.ol1", true,
         [](const std::string& n) {
             RegionTable r;
             resetRegions(r);
             return readLayerFile(n, "", r) && r.layers[7].name == "upper";
         }},
        {"the exact name first", {{"HILL.OL1", layerFile("upper")}, {"hill.ol1", layerFile("lower")}}, "hill.ol1", true,
         [](const std::string& n) {
             RegionTable r;
             resetRegions(r);
             return readLayerFile(n, "", r) && r.layers[7].name == "lower";
         }},
        {"parameter file in mixed case", {{"Hill.Ot1", params}}, "hill.ot1", true,
         [](const std::string& n) {
             State s;
             return readPainterParameters(n, "", s.targets()) && s.ranges.applyMode == APPLY_ASPECT;
         }},
        {"two candidates: neither is taken", {{"Hill.OT1", params}, {"HILL.ot1", params}}, "hill.ot1", false,
         [](const std::string& n) {
             State s;
             return readPainterParameters(n, "", s.targets());
         }},
        {"pen file in capitals", {{"PLOT1.PEN", "1,1,1,0.5,255,0,0\n"}}, "plot1.pen", true,
         [](const std::string& n) {
             std::vector<Colour> c;
             return readPenColours(n, c) && !c.empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, or files of an earlier one would count as further candidates for
        // hill.ol1 and hill.ot1.
        TempDir job;
        for (const auto& [name, text] : c.onDisk) spill(job.file(name), text);
        EXPECT_EQ(c.reads(job.file(c.asked)), c.taken);
    }
}

// A job copied as HILL.OL1 and HILL.OT1 is saved into those files, not into new lower-case ones
// beside them that its other readers would never see.
TEST_F(DataFiles, SideFilesAreWrittenWhereTheyAreRead)
{
    State s;
    fillState(s);
    TempDir job;
    spill(job.file("HILL.OL1"), "<?xml version=\"1.0\">\n<orvel_triangle_lay>\n</orvel_triangle_lay>\n");
    spill(job.file("Hill.Ot1"), "<?xml version=\"1.0\">\n<orvel_corvanis_param>\n</orvel_corvanis_param>\n");
    // The name functions look in the folder and return the spelling found there, so a later write
    // goes to the file that is read. The run's digit ends the extension: '1' gives ol1 and ot1.
    const std::string layers = layerFileName(job.path, "hill", '1'), params = parameterFileName(job.path, "hill", '1');
    EXPECT_EQ(layers, job.file("HILL.OL1"));
    EXPECT_EQ(params, job.file("Hill.Ot1"));
    s.settings.layerNamesChanged = true;
    ASSERT_TRUE(writeLayerFile(layers, s.regions, s.settings, fixedClock));
    ASSERT_TRUE(writePainterParameters(params, s.targets(), s.m, fixedClock));
    State back;
    // Asked for in lower case, the file in capitals is found and holds the name just written.
    ASSERT_TRUE(readLayerFile(job.file("hill.ol1"), "", back.regions));
    EXPECT_EQ(back.regions.layers[2].name, s.regions.layers[2].name);
    // Still two entries, so neither write left a lower-case file beside the first ones.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(job.path), std::filesystem::directory_iterator()), 2);
    // a job with no such file yet gets the name as the painter spells it
    EXPECT_EQ(layerFileName(job.path, "dale", '2'), job.file("dale.ol2"));
}
