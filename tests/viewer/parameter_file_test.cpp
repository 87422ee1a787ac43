// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/parameter_file.h"
#include "viewer_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Every line of the writer, for the values set in `ParameterFileTest::sample`.
const char* const kSampleText =
    "<?xml version=\"1.0\" ?>\n"
    "<orvel_scenor_parameter file=\"/jobs/hill.uh1\"\n"
    "   date=\"12/18/26\"\n"
    "  time=\"18:30:05\">\n"
    "  <panel  plan=\"true\"\n    parameters=\"false\"\n    legend=\"true\"\n    furniture=\"false\"\n"
    "    drive=\"false\"\n    light=\"false\"\n    layer=\"false\"\n    move=\"true\" />\n"
    "  <systempens black=\"0,0,0\"\n    marker=\"0,0,205\"\n    travel= \"205,0,0\"\n    grid=\"86,52,18\"\n"
    "    contour=\"205,0,0\"\n    edge=  \"0,0,205\"\n    breakline=  \"128,128,128\"\n    stream=\"0,255,0\"\n"
    "    ridge=\"255,0,0\"\n    flow=\"255,0,255\"   />\n"
    "  <palette grey=\"false\"\n    all=\"false\"\n    red=\"false\"\n    green=\"true\"\n    blue=\"false\" />\n"
    "  <draw  shade=\"true\"\n    grids=\"true\"\n    edges=\"false\"\n    breaklines=\"false\"\n"
    "    ridges=\"false\"\n    streams=\"false\"\n    contours=\"true\"\n    flows=\"false\"\n"
    "    furniture=\"true\" />\n"
    "  <colourby  layer=\"false\"\n    height=\"false\"\n    aspect=\"true\"\n    grey=\"false\" />\n"
    "  <print  title=\"true\"\n    logo=\"false\"\n    userlogo=\"true\" />\n"
    "  <furniture number=\"2\" >\n"
    "  <object number=\"0\"\n     east=\"1.500\"   north=\"2.250\"     level=\"-3.000\"\n"
    "     bear=\"45.0000\"   tilt=\"0.5000\"      height=\"2.0000\" />\n"
    "  <place number=\"0\"\n     chain=\"10.000\"  distance=\"20.500\"  offset=\"-1.000\"\n     time=\"7\"\n"
    "     east=\"1000.125\"   north=\"2000.500\"     level=\"55.000\" />\n"
    "  <option  number=\"0\"\n     show=\"true\"\n     shade=\"true\"\n     edge=\"true\"\n     contour=\"true\"\n"
    "     grid=\"true\"\n     breakline=\"true\"\n     flow=\"true\"\n     fly=\"true\"\n     rotate=\"true\"\n"
    "     tilt=\"true\"\n     terrain=\"true\"\n     grade=\"true\"\n     repeat=\"false\" />\n"
    " <text number=\"0\"\n     name=\"Shed\"\n     terrainfile=\"/jobs/shed.ut1\"\n     flightfile=\"none\" />\n"
    "  <object number=\"1\"\n     east=\"0.000\"   north=\"0.000\"     level=\"0.000\"\n"
    "     bear=\"0.0000\"   tilt=\"0.0000\"      height=\"0.0000\" />\n"
    "  <place number=\"1\"\n     chain=\"0.000\"  distance=\"0.000\"  offset=\"0.000\"\n     time=\"0\"\n"
    "     east=\"0.000\"   north=\"0.000\"     level=\"0.000\" />\n"
    "  <option  number=\"1\"\n     show=\"true\"\n     shade=\"true\"\n     edge=\"true\"\n     contour=\"true\"\n"
    "     grid=\"true\"\n     breakline=\"true\"\n     flow=\"false\"\n     fly=\"true\"\n     rotate=\"true\"\n"
    "     tilt=\"true\"\n     terrain=\"true\"\n     grade=\"true\"\n     repeat=\"true\" />\n"
    " <text number=\"1\"\n     name=\"Object2\"\n     terrainfile=\"none\"\n     flightfile=\"none\" />\n"
    " </furniture>\n"
    "</orvel_scenor_parameter>\n";

// A target with its own settings, as the viewer state would bind it.
struct Target {
    ViewSettings settings;
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    // Bound to the four members above, so what the reader stores through t can be checked in them
    // directly. A copied Target would still have its t bound to the members of the source,
    // therefore Targets are passed by reference.
    ParameterFileTarget t{settings, panels, print, furniture};
};

// The file text without its date and time line.
std::string withoutDateTime(std::string text)
{
    // Cuts from the date attribute up to, but not including, the "> that ends the time line. What
    // remains is no longer well-formed and serves only for comparing two texts. A text without the
    // attribute comes back unchanged.
    size_t date = text.find("   date=\"");
    size_t end = text.find("\">\n", date);
    if (date != std::string::npos && end != std::string::npos) text.erase(date, end - date);
    return text;
}

// The smallest document the reader accepts: the declaration and the right root element round the
// fragment under test.
std::string wrap(const std::string& inner)
{
    return "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n" + inner + "</orvel_scenor_parameter>\n";
}

struct ParameterFileTest : ViewerFixture {
    // GoogleTest builds a new fixture for each test, so this target starts with default settings
    // every time.
    Target a;

    // The values of kSampleText.
    static void sample(Target& x)
    {
        // Only values that differ from the defaults are set here. The rest of kSampleText, such as
        // plan="true", rests on the defaults, so changing a default also changes the expected
        // text.
        x.panels.legendShown = x.panels.moveShown = true;
        // The low byte is the first number in the file: 0x56, 0x34, 0x12 are written as
        // "86,52,18".
        x.settings.pens.grid = 0x123456;
        x.settings.show.cont = true;
        x.print.logo = false;
        x.furniture.count = 2;
        // Must come before the single fields are set, because it resets the whole record, name and
        // options included.
        NewFurniture(x.furniture.objects[0], 0);
        NewFurniture(x.furniture.objects[1], 1);
        FurnitureObject& o = x.furniture.objects[0];
        o.east = 1.5, o.north = 2.25, o.level = -3, o.bear = 45, o.tilt = 0.5, o.height = 2;
        // The order is that of the record, not of the file: east, north, level, chain, distance,
        // offset, time. The time of 7.9 is written as "7".
        o.place = {1000.125, 2000.5, 55, 10, 20.5, -1, 7.9};
        // Both are turned away from what NewFurniture sets, so object 0 differs from the untouched
        // object 1 in the written options.
        o.options.flow = true;
        o.options.repeat = false;
        o.name = "Shed";
        o.terrainfile = "/jobs/shed.ut1";
    }
    // The sample with every flag, colour and number of the file turned away from it.
    static void opposite(Target& x)
    {
        // Starting from the sample and turning each value round means that an attribute the reader
        // skips stays wrong and shows up when the target is written again.
        sample(x);
        PanelFlags& p = x.panels;
        PaletteChoice& c = x.settings.palette;
        DisplaySwitches& w = x.settings.show;
        // A flag added to the file belongs in this list as well, otherwise the read test would
        // pass without the reader taking it.
        for (bool* b : {&p.planShown, &p.parametersShown, &p.legendShown, &p.furnitureShown, &p.drivingShown,
                        &p.lightShown, &p.layersShown, &p.moveShown, &c.grey, &c.all, &c.red, &c.green, &c.blue,
                        &w.Shade, &w.height, &w.aspect, &w.layer, &w.grey, &w.grid, &w.cont, &w.edge, &w.brk,
                        &w.ridge, &w.stream, &w.flow, &w.Furniture, &x.print.title, &x.print.logo,
                        &x.print.userLogo})
            *b = !*b;
        // None of the sample's ten colours is 7, so a pen that was not read is noticed.
        x.settings.pens = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        // Both the count and the old name have to be replaced by the furniture element and its
        // children.
        x.furniture.count = 0;
        x.furniture.objects[0].name = "old";
        x.furniture.objects[0].options = FurnitureOptions{};
        x.furniture.objects[0].place.time = 99;
    }
};

TEST_F(ParameterFileTest, WrittenTextIsExact)
{
    sample(a);
    // The date and time are passed in, which keeps the whole text fixed. Spacing is part of the
    // comparison, down to the blank in travel= "205,0,0".
    EXPECT_EQ(parameterFileText("/jobs/hill.uh1", a.t, "12/18/26", "18:30:05"), kSampleText);
}

// Read into settings that all differ, then written again: every attribute was taken.
TEST_F(ParameterFileTest, EveryAttributeIsRead)
{
    work.write("hill.uh1", kSampleText);
    Target b;
    opposite(b);
    // The empty library path rules out a fallback, so the values can only come from the job's own
    // file.
    ASSERT_TRUE(readParameterFile(work.file("hill.uh1"), "", b.t));
    EXPECT_EQ(parameterFileText("/jobs/hill.uh1", b.t, "12/18/26", "18:30:05"), kSampleText);
    EXPECT_EQ(b.furniture.count, 2);
    // The fraction of the sample's 7.9 was lost in the file, so 7 comes back and replaces the 99
    // set by opposite.
    EXPECT_DOUBLE_EQ(b.furniture.objects[0].place.time, 7);
    EXPECT_NE(trace().find("\nScenor parameters file <" + work.file("hill.uh1") + "> 39 records read\nclosing\n"),
              std::string::npos)
        << trace();
}

// Names with markup characters used to make the whole file unreadable (or lose their '&').
TEST_F(ParameterFileTest, WrittenReadAndWrittenAgainIsIdenticalApartFromDateAndTime)
{
    sample(a);
    a.furniture.objects[0].name = "R&D \"A\"";
    // Carriage return, line feed and tab must survive too, next to a two-byte UTF-8 letter.
    a.furniture.objects[1].name = "<b>\r\n\tcaf\xC3\xA9";
    a.furniture.objects[1].terrainfile = "/jobs/it's & <that>.ut1";
    std::string first = work.file("hill.uh1");
    ASSERT_TRUE(writeParameterFile(first, a.t));
    // Kept before the second write, which goes to the same path.
    std::string x = work.read("hill.uh1");
    // A second target is used so that no text can survive simply by staying in memory.
    Target b;
    ASSERT_TRUE(readParameterFile(first, "", b.t));
    EXPECT_EQ(b.furniture.objects[0].name, "R&D \"A\"");
    EXPECT_EQ(b.furniture.objects[1].name, "<b>\r\n\tcaf\xC3\xA9");
    EXPECT_EQ(b.furniture.objects[1].terrainfile, "/jobs/it's & <that>.ut1");
    ASSERT_TRUE(writeParameterFile(first, b.t));
    std::string y = work.read("hill.uh1");
    EXPECT_NE(x.find("name=\"R&amp;D &quot;A&quot;\""), std::string::npos);
    // The two writes take their own date and time, and these may differ, so they are cut out
    // first.
    EXPECT_EQ(withoutDateTime(x), withoutDateTime(y));
    EXPECT_NE(trace().find("\nSave Scenor parameter file <" + first + "> completed\n"), std::string::npos);
}

// Complete UTF-8 sequences pass through, while a byte that belongs to none becomes a numeric
// reference. The cut sequence E2 82 gives two references, one for each byte. A single quote needs
// no escape because the writer encloses values in double quotes.
TEST(ParameterFileText, AttributesAreEscaped)
{
    struct Row {
        const char* text;
        const char* written;
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"R&D \"A\"", "R&amp;D &quot;A&quot;"},
        {"<a>", "&lt;a&gt;"},
        {"it's", "it's"},
        {"a\rb\nc", "a&#x0D;b\nc"},                       // a bare CR would read back as a line end
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 stays as it is
        {"caf\xE9", "caf&#xE9;"},                         // a stray byte would end the reader at the quote
        {"\xE2\x82", "&#xE2;&#x82;"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Row& r : rows) EXPECT_EQ(escapeAttribute(r.text), r.written) << r.text;
}

// The limit counts bytes, not letters. 62 letters and a two-byte one make 64, so the last is
// dropped whole and 62 remain, while 60 letters and a three-byte one make exactly 63 and fit.
TEST(ParameterFileText, TextsAreCutAtACharacterBoundary)
{
    struct Row {
        std::string text;
        size_t max;
        std::string want;
    };
    // 63 bytes is the limit the reader applies to furniture names.
    const std::string a62(62, 'a'), a63(63, 'a');
    const Row rows[] = {
        {a63, 63, a63},
        {a63 + "b", 63, a63},
        {a62 + "\xC3\xA9", 63, a62},              // the two-byte letter would end in the middle
        {a62 + "e\xCC\x81", 63, a62 + "e"},
        {std::string(61, 'a') + "\xE2\x82\xAC", 63, std::string(61, 'a')},
        {std::string(60, 'a') + "\xE2\x82\xAC", 63, std::string(60, 'a') + "\xE2\x82\xAC"},
        {a62 + "\xE9" + "x", 63, a62 + "\xE9"},  // a stray byte is a character of its own
        {"", 0, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(cutText(r.text, r.max), r.want) << r.text;
}

// Each fragment is read into a fresh Target, so a check can tell a value that was read from a
// default that was left alone.
TEST_F(ParameterFileTest, ElementsAndValuesAsTheReaderTakesThem)
{
    struct Row {
        const char* name;
        std::string inner;
        std::function<void(const Target&)> check;
    };
    const Row rows[] = {
        {"flag case does not matter", "<palette grey=\"TRUE\" green=\"yes\" />",
         [](const Target& x) { EXPECT_TRUE(x.settings.palette.grey); EXPECT_FALSE(x.settings.palette.green); }},
        {"empty or other flag values are false", "<panel plan=\"\" legend=\" true\" move=\"True\" />",
         [](const Target& x) {
             EXPECT_FALSE(x.panels.planShown);
             // The value is compared as a whole: the leading blank in " true" makes it false,
             // although upper and lower case are treated alike.
             EXPECT_FALSE(x.panels.legendShown);
             EXPECT_TRUE(x.panels.moveShown);
         }},
        {"no draw element keeps the feature flags", "<colourby grey=\"true\" />",
         [](const Target& x) {
             // Grid and shade are on by default and contours are off. Without a draw element all
             // three must stay that way even though other elements are read.
             EXPECT_TRUE(x.settings.show.grid);
             EXPECT_TRUE(x.settings.show.Shade);
             EXPECT_FALSE(x.settings.show.cont);
             EXPECT_TRUE(x.settings.show.grey);
         }},
        {"pens in the writer's element are read", "<systempens grid=\"1,2,3\" travel= \"4,5,6\" />",
         [](const Target& x) {
             // The first number goes into the low byte: 1,2,3 is stored as 0x030201.
             EXPECT_EQ(x.settings.pens.grid, 0x030201u);
             EXPECT_EQ(x.settings.pens.travel, 0x060504u);
         }},
        {"pens in the old element are read", "<system_pens black=\"9,8,7\" />",
         [](const Target& x) { EXPECT_EQ(x.settings.pens.black, 0x070809u); }},
        {"colour values", "<systempens black=\"1,2\" marker=\"7\" travel=\"1,2,3,4\" grid=\"256,-1,3\" contour=\"x\" "
                          "edge=\" 10, 20\" ridge=\"\" />",
         [](const Target& x) {
             const SystemPens& p = x.settings.pens;
             // Two numbers are enough, and the missing third part counts as 0. A fourth number, as
             // in travel, is ignored.
             EXPECT_EQ(p.black, 0x000201u);
             EXPECT_EQ(p.marker, 0u);  // fewer than two numbers: black
             EXPECT_EQ(p.travel, 0x030201u);
             // 256 is 0x100 and leaves 00, -1 leaves FF, and 3 stays 03.
             EXPECT_EQ(p.grid, 0x03FF00u);  // each part keeps its low byte
             EXPECT_EQ(p.contour, 0u);
             // Blanks before a number are skipped: 10 is 0A and 20 is 14, with the third part 0.
             EXPECT_EQ(p.edge, 0x00140Au);
             EXPECT_EQ(p.ridge, 0u);
             // The element has no stream attribute, so this pen keeps its default, unlike ridge,
             // whose empty value made it black.
             EXPECT_EQ(p.stream, SystemPens{}.stream);
         }},
        {"an unknown element is ignored", "<nothing grey=\"true\" />",
         [](const Target& x) { EXPECT_FALSE(x.settings.palette.grey); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row overwrites the same file, so the rows do not depend on each other.
        work.write("case.uh1", wrap(r.inner));
        Target x;
        ASSERT_TRUE(readParameterFile(work.file("case.uh1"), "", x.t));
        r.check(x);
    }
}

TEST_F(ParameterFileTest, LibraryFileIsTheFallback)
{
    // hill.uh1 is not created in this test, so the reader has to go on to scenor.uh in the library
    // directory. The trace must name both paths.
    TempDir library;
    library.write("scenor.uh", wrap("<palette grey=\"true\" green=\"false\" />"));
    ASSERT_TRUE(readParameterFile(work.file("hill.uh1"), library.path, a.t));
    EXPECT_TRUE(a.settings.palette.grey);
    EXPECT_NE(trace().find("\nScenor parameters file <" + work.file("hill.uh1") + "> \n not found trying <" +
                           library.path + "/scenor.uh> 2 records read\nclosing\n"),
              std::string::npos)
        << trace();
}

// A file is applied completely or not at all. The last two rows carry a grey="true" that would be
// visible if values were stored before the root element and the end of the file had been checked.
TEST_F(ParameterFileTest, UnusableFilesChangeNothing)
{
    struct Row {
        const char* name;
        std::string file;  // written as the job's file when not empty
        bool withLibrary;
    };
    const Row rows[] = {
        {"missing in both places", "", true},
        {"missing, no library", "", false},
        {"not XML", "this is no parameter file", true},
        {"another root element", "<?xml version=\"1.0\" ?>\n<orvel_triangle_lay><palette grey=\"true\" /></orvel_triangle_lay>\n",
         true},
        {"unbalanced", "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter><palette grey=\"true\" />\n", true},
    };
    // The trace grows over the whole test, so each row must add exactly one failure message, also
    // where two places were tried.
    size_t failures = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Removes the file of the row before. A file that is not there is no error for this call.
        std::filesystem::remove(work.file("hill.uh1"));
        if (!r.file.empty()) work.write("hill.uh1", r.file);
        TempDir library;  // holds no scenor.uh
        Target x;
        // Values that a partly applied file would change.
        x.furniture.count = 1;
        x.settings.palette.grey = false;
        EXPECT_FALSE(readParameterFile(work.file("hill.uh1"), r.withLibrary ? library.path : "", x.t));
        EXPECT_FALSE(x.settings.palette.grey);
        EXPECT_EQ(x.furniture.count, 1);
        std::string log = trace();
        size_t seen = 0;
        // Searching on from at + 1 finds the next occurrence, so the loop counts the messages in
        // the trace.
        for (size_t at = log.find("file failed to open ignored\n"); at != std::string::npos;
             at = log.find("file failed to open ignored\n", at + 1))
            ++seen;
        EXPECT_EQ(seen, ++failures);
    }
    // with no library, nothing but the named file is tried
    EXPECT_EQ(trace().find("not found trying </scenor.uh>"), std::string::npos);
    Target x;
    EXPECT_FALSE(readParameterFile(work.path, "", x.t));  // a directory is no file
}

// The XML reader recurses once per nested element: a deep file used to overflow the stack.
TEST_F(ParameterFileTest, DeeplyNestedFilesAreRefused)
{
    // 60 levels are still read, 1000 are refused. The limit lies somewhere between, so the rows do
    // not pin it down.
    struct Row {
        int depth;
        bool read;
    };
    const Row rows[] = {{60, true}, {1000, false}, {300000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.depth);
        std::string open, close;
        // The "/>" inside the attribute value and the "<b>" inside the comment look like markup
        // but open and close nothing, and <c /> closes itself. Counting them would give a wrong
        // depth. The comma keeps opening and closing tags equal in number.
        for (int i = 0; i < r.depth; ++i) open += "<a x=\"/>\"><!-- <b> --><c />", close += "</a>";
        // The palette stands before the deep part, so grey also shows that a refused file leaves
        // no values behind.
        work.write("deep.uh1", wrap("<palette grey=\"true\" />\n" + open + close));
        Target x;
        EXPECT_EQ(readParameterFile(work.file("deep.uh1"), "", x.t), r.read);
        EXPECT_EQ(x.settings.palette.grey, r.read);
    }
}

// The parser skipped past the end of a file that ended inside a UTF-8 sequence.
TEST_F(ParameterFileTest, FilesEndingInsideACharacterAreRefused)
{
    // F4 announces four bytes and E2 82 is the start of three, and in both rows the file ends
    // before the sequence does. The last row is complete and shows that a CR LF at the end is
    // accepted.
    struct Row {
        std::string bytes;
        bool read;
    };
    const Row rows[] = {{"<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n<plan plan=\"\xf4", false},
                        {wrap("<palette grey=\"true\" />\n") + "<!-- \xe2\x82", false},
                        {wrap("<palette grey=\"true\" />\r\n"), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        work.write("cut.uh1", r.bytes);
        Target x;
        EXPECT_EQ(readParameterFile(work.file("cut.uh1"), "", x.t), r.read);
        EXPECT_EQ(x.settings.palette.grey, r.read);
    }
}

// Growth adds 6 to the number for the capacity and 8 for the records: "10" gives 16 and 18. The
// table starts with a capacity of 2, so "1" leaves it as it is, while "2" is no longer below it
// and grows to 8 and 10.
TEST_F(ParameterFileTest, FurnitureNumberGrowsTheTable)
{
    struct Row {
        const char* number;
        // The number of records held, which is larger than the capacity.
        size_t room;
        int capacity, count;
    };
    const Row rows[] = {
        {"10", 18, 16, 10},
        {"1", 6, 2, 1},   // below the capacity: no growth
        {"2", 10, 8, 2},  // not below it: grows
        {"0", 6, 2, 0},
        {"-3", 6, 2, 0},
        {"abc", 6, 2, 0},
        {"99999", 4104, 4102, 4096},                // capped
        {"99999999999999999999999", 4104, 4102, 4096},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        work.write("f.uh1", wrap(std::string("<furniture number=\"") + r.number + "\" ></furniture>\n"));
        Target x;
        x.furniture.count = 1;
        // An old name in the first record shows whether reading a count resets the objects it
        // covers.
        x.furniture.objects[0].name = "kept?";
        ASSERT_TRUE(readParameterFile(work.file("f.uh1"), "", x.t));
        EXPECT_EQ(x.furniture.objects.size(), r.room);
        EXPECT_EQ(x.furniture.capacity, r.capacity);
        EXPECT_EQ(x.furniture.count, r.count);
        if (r.count > 0) {
            EXPECT_EQ(x.furniture.objects[0].name, "Object1");  // reset to a new object
            // Checks the last counted object too: for "10" the record with index 9 must be called
            // "Object10".
            EXPECT_EQ(x.furniture.objects[size_t(r.count - 1)].name, "Object" + std::to_string(r.count));
        }
    }
}

TEST_F(ParameterFileTest, FurnitureElementsSelectTheirObject)
{
    // The count of 2 grows the capacity to 8, so the numbers 0 to 7 select a record. An element
    // with a missing, empty, negative or too large number is dropped whole.
    work.write("f.uh1", wrap("<furniture number=\"2\" >\n"
                             "<object number=\"1\" east=\"5\" north=\"\" level=\"1e2x\" />\n"
                             "<object east=\"6\" />\n"
                             "<object number=\"8\" east=\"7\" />\n"   // beyond the capacity of 8
                             "<object number=\"-1\" east=\"7\" />\n"
                             "<object number=\"\" east=\"7\" />\n"
                             "<object number=\"7\" east=\"9\" />\n"   // past the count, within the capacity
                             "<place number=\"0\" time=\"12.75\" chain=\"nan\" distance=\"1e999\" />\n"
                             "<option number=\"0\" flow=\"TRUE\" show=\"no\" fly=\"\" />\n"
                             "<text number=\"0\" name=\"\" terrainfile=\"/jobs/a.ut1\" />\n"
                             "</furniture>\n"));
    Target x;
    ASSERT_TRUE(readParameterFile(work.file("f.uh1"), "", x.t));
    ASSERT_EQ(x.furniture.count, 2);
    EXPECT_DOUBLE_EQ(x.furniture.objects[1].east, 5);
    EXPECT_DOUBLE_EQ(x.furniture.objects[1].north, 0);  // empty: kept
    // Here a number may have a foreign tail: "1e2x" gives its leading 1e2, which is 100. The panel
    // fields refuse such a text.
    EXPECT_DOUBLE_EQ(x.furniture.objects[1].level, 100);
    EXPECT_DOUBLE_EQ(x.furniture.objects[7].east, 9);
    // None of these may hold the 6 or the 7 of the dropped elements. Index 0 is in the list
    // because an empty or negative number must not fall back to the first object.
    for (size_t k : {0, 2, 3, 4, 5, 6}) EXPECT_DOUBLE_EQ(x.furniture.objects[k].east, 0) << k;
    const FurnitureObject& o = x.furniture.objects[0];
    EXPECT_DOUBLE_EQ(o.place.time, 12.75);
    // "nan" and "1e999" are not finite numbers, so chain and distance keep the 0 of a new object.
    EXPECT_DOUBLE_EQ(o.place.chain, 0);
    EXPECT_DOUBLE_EQ(o.place.distance, 0);
    EXPECT_TRUE(o.options.flow);
    // An option with another word is false, but an empty one keeps its value, where an empty panel
    // flag becomes false.
    EXPECT_FALSE(o.options.show);
    EXPECT_TRUE(o.options.fly);  // empty: kept
    // An empty text is taken as given, while the attribute that is not in the element leaves
    // "none" in place.
    EXPECT_EQ(o.name, "");
    EXPECT_EQ(o.terrainfile, "/jobs/a.ut1");
    EXPECT_EQ(o.flightfile, "none");
}

TEST_F(ParameterFileTest, TextReleasesWhatWasLoaded)
{
    // Number 2 lies past the count of 1 but within the capacity, so the element still reaches that
    // record.
    work.write("f.uh1", wrap("<furniture number=\"1\" >\n<text number=\"2\" name=\"b\" />\n</furniture>\n"));
    Target x;
    // Grows the table before o is bound. The capacity is then 8, so number="1" in the file causes
    // no further growth, which could move the records and leave the reference dangling.
    ASSERT_TRUE(growFurnitureTable(x.furniture, 2));
    FurnitureObject& o = x.furniture.objects[2];
    // A new name or file makes the loaded points, triangles and flight stale, so the flags, the
    // counts and the vectors have to be cleared together.
    o.pointsLoaded = o.trianglesLoaded = o.flightLoaded = true;
    o.nObjPoints = 4, o.nObjTriangles = 2, o.flightCount = 3, o.flightPosition = 1, o.flightCapacity = 10;
    o.points.resize(4);
    o.triangles.resize(2);
    o.wayPoints.resize(3);
    // No text element names this record, so its loaded state must stay.
    FurnitureObject& untouched = x.furniture.objects[3];
    untouched.pointsLoaded = true;
    ASSERT_TRUE(readParameterFile(work.file("f.uh1"), "", x.t));
    EXPECT_EQ(o.name, "b");
    EXPECT_FALSE(o.pointsLoaded || o.trianglesLoaded || o.flightLoaded);
    EXPECT_EQ(o.nObjPoints + o.nObjTriangles + o.flightCount + o.flightPosition + o.flightCapacity, 0);
    EXPECT_TRUE(o.points.empty() && o.triangles.empty() && o.wayPoints.empty());
    EXPECT_TRUE(untouched.pointsLoaded);
}

TEST_F(ParameterFileTest, FurnitureFieldsKeepToTheRecord)
{
    // The name has 62 + 2 + 4 = 68 bytes and the path 301. The name is cut to 62 and the paths to
    // 259 bytes.
    std::string longName = std::string(62, 'n') + "\xC3\xA9" + "tail", longPath = "/" + std::string(300, 'p');
    work.write("f.uh1", wrap("<furniture number=\"1\" >\n<text number=\"0\" name=\"" + longName + "\" terrainfile=\"" +
                             longPath + "\" flightfile=\"" + longPath + "\" />\n</furniture>\n"));
    ASSERT_TRUE(readParameterFile(work.file("f.uh1"), "", a.t));
    const FurnitureObject& o = a.furniture.objects[0];
    EXPECT_EQ(o.name, std::string(62, 'n'));  // 63 bytes would end inside the letter
    EXPECT_EQ(o.terrainfile.size(), 259u);
    EXPECT_EQ(o.flightfile.size(), 259u);

    // time is written as a whole number of the int range
    struct Row {
        double time;
        const char* written;
    };
    // Fractions are cut towards zero, so -7.9 gives -7. Values outside the int range are held at
    // its ends and NaN becomes 0, because converting such a double to int directly is undefined in
    // C++.
    const Row rows[] = {
        {7.9, "time=\"7\""}, {-7.9, "time=\"-7\""}, {1e12, "time=\"2147483647\""},
        {-1e12, "time=\"-2147483648\""}, {NAN, "time=\"0\""}, {INFINITY, "time=\"2147483647\""},
    };
    for (const Row& r : rows) {
        a.furniture.objects[0].place.time = r.time;
        // The table holds one object and the header's time is the text "t", so a match can only
        // come from the place element of this object.
        EXPECT_NE(parameterFileText("p", a.t, "d", "t").find(r.written), std::string::npos) << r.time;
    }
}

TEST_F(ParameterFileTest, WritingReplacesTheFileWhole)
{
    sample(a);
    std::string path = work.file("hill.uh1");
    work.write("hill.uh1", "old");
    // A mode with group read but nothing for others, set on the old file so that it can be
    // recognised on the new one.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeParameterFile(path, a.t));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's mode is kept
    EXPECT_EQ(withoutDateTime(work.read("hill.uh1")),
              withoutDateTime(parameterFileText(path, a.t, "", "")));
    int files = 0;
    // Counts what is in the directory apart from the trace file, which the fixture keeps there.
    for (auto& e : std::filesystem::directory_iterator(work.path)) files += e.path().filename() != "Snr.txt";
    EXPECT_EQ(files, 1);  // no temporary left beside it

    // Fails without creating the missing directories on the way.
    EXPECT_FALSE(writeParameterFile(work.file("no/such/dir/hill.uh1"), a.t));
    EXPECT_FALSE(std::filesystem::exists(work.file("no")));
}

TEST(FurnitureTable, StartsWithSixRecordsAndGrowsByTheRule)
{
    FurnitureTable t;
    EXPECT_EQ(t.objects.size(), 6u);
    EXPECT_EQ(t.capacity, 2);
    EXPECT_EQ(t.count, 0);
    EXPECT_TRUE(growFurnitureTable(t, 1));  // below the capacity: nothing to do
    EXPECT_EQ(t.objects.size(), 6u);
    EXPECT_TRUE(growFurnitureTable(t, 10));
    EXPECT_EQ(t.objects.size(), 18u);
    EXPECT_EQ(t.capacity, 16);
    // A refused growth leaves records and capacity as they were, which the two checks after it
    // confirm.
    EXPECT_FALSE(growFurnitureTable(t, FURNITURE_MAX_OBJECTS + 1));
    // Widened before the addition, since INT_MAX + 10 would overflow an int. The function must
    // also compare in 64 bits: cut to an int, this number would turn negative and pass as below
    // the capacity.
    EXPECT_FALSE(growFurnitureTable(t, int64_t(INT_MAX) + 10));
    EXPECT_EQ(t.capacity, 16);
    EXPECT_EQ(t.objects.size(), 18u);

    FurnitureObject o;
    // Two values away from those of a new object, to show that NewFurniture clears the whole
    // record before it sets the name.
    o.east = 5;
    o.options.flow = true;
    // The index counts from 0 and the name from 1, so index 2 becomes "Object3".
    NewFurniture(o, 2);
    EXPECT_EQ(o.name, "Object3");
    EXPECT_EQ(o.east, 0);
    EXPECT_FALSE(o.options.flow);
    EXPECT_TRUE(o.options.show && o.options.repeat && o.options.tilt);
    EXPECT_EQ(o.terrainfile, "none");
    EXPECT_EQ(o.flightfile, "none");
}

}  // namespace
