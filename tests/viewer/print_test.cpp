// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a saved view into a PDF file without a window, read back with pdftoppm; and the image
// export of the Printer panel.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image_export.h"
#include "engine/palette.h"
#include "engine/perspective.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/surface.h"
#include "tests/viewer/viewer_fixture.h"
#include "tools/terrain_gen.h"
#include "viewer/batch_print.h"
#include "viewer/batch_render.h"
#include "viewer/print_export.h"
#include "viewer/view_file.h"

namespace {

// Writes the low byte first, as BMP headers need it, whatever the byte order of the machine: 300
// becomes 2C 01 00 00. The four bytes from `at` on must already exist in the string.
void put32(std::string& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k) & 255);
}

// An uncompressed BMP of w x h, every pixel colour index 1 of a two-entry table (black, `c`);
// depth 24 writes the colour itself and no table.
std::string logoBmp(int w, int h, int depth, Colour c)
{
    // BMP rows are filled up to a multiple of four bytes. A width of 30 at depth 8 has 240 bits,
    // which gives 271 / 32 = 8 words or 32 bytes; 40 at depth 24 gives 120 bytes with nothing to
    // fill.
    const size_t stride = (size_t(w) * depth + 31) / 32 * 4;
    // 14 bytes of file header and 40 of info header; fields not set below stay zero.
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(h));
    b[26] = 1;
    b[28] = char(depth);
    std::string row(stride, '\0');
    if (depth == 8) {
        put32(b, 46, 2);  // colours used
        // Table entries are blue, green, red and a zero byte. The braces make strings of four
        // characters, zeros included, which a quoted literal would end at the first zero.
        b += std::string{0, 0, 0, 0} + std::string{char(colourB(c)), char(colourG(c)), char(colourR(c)), 0};
        for (int x = 0; x < w; ++x) row[size_t(x)] = 1;
    } else {
        for (int x = 0; x < w; ++x) {
            row[size_t(3 * x)] = char(colourB(c));
            row[size_t(3 * x + 1)] = char(colourG(c));
            row[size_t(3 * x + 2)] = char(colourR(c));
        }
    }
    // All rows are equal, so it makes no difference that BMP stores them from the bottom up.
    for (int y = 0; y < h; ++y) b += row;
    return b;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
    // Row by row from the top, without a range check: x and y must lie inside the picture.
    Colour at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// pdftoppm's PPM of one page, or of the crop x, y, w, h of it.
bool renderPage(const std::string& pdf, int dpi, Picture& out, int page = 1, int x = -1, int y = 0, int w = 0,
                int h = 0)
{
    // With -singlefile the tool adds only ".ppm" to this stem and no page number, so the name to
    // open is known beforehand.
    const std::string stem = pdf + ".render";
    std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " -singlefile";
    // A negative x, the default, renders the whole page, and then y, w and h are not used.
    if (x >= 0)
        command += " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " + std::to_string(w) + " -H " +
                   std::to_string(h);
    command += " '" + pdf + "' '" + stem + "'";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> out.width >> out.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Skipping all whitespace
    // could swallow first pixels whose bytes happen to look like blanks.
    in.get();
    if (magic != "P6" || maxValue != 255 || out.width < 1 || out.height < 1) return false;
    std::vector<unsigned char> bytes(size_t(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    out.pixels.resize(size_t(out.width) * out.height);
    for (size_t k = 0; k < out.pixels.size(); ++k) out.pixels[k] = rgb(bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]);
    // A file with too few pixel bytes makes the read fail, so it returns false although `out` is
    // already filled.
    return bool(in);
}

int pageCount(const std::string& pdf)
{
    const std::string command = "pdfinfo '" + pdf + "' > '" + pdf + ".info'";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(pdf + ".info");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0) return atoi(line.c_str() + 6);
    return -1;
}

class PrintBatch : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        TerrainRequest terrain;
        terrain.columns = 12;
        terrain.rows = 10;
        TerrainGrid grid;
        std::string error;
        model = work.file("hill.ut1");
        // The model is written only if the terrain could be made, and a failure here keeps the
        // test body from running.
        ASSERT_TRUE(makeTerrain(terrain, grid, error) && writeBinaryPair(grid, terrain, model, error)) << error;
        // the maker's logo lies in the program's home
        setenv("ORVL_PROG", work.path.c_str(), 1);
        work.write("ologo.bmp", logoBmp(30, 20, 8, rgb(255, 0, 0)));
        work.write("blue.bmp", logoBmp(40, 30, 8, rgb(0, 0, 255)));
        work.write("deep.bmp", logoBmp(40, 30, 24, rgb(0, 0, 255)));
        const std::string blue = logoBmp(40, 30, 8, rgb(0, 0, 255));
        // The whole file has 54 + 8 + 40 * 30 = 1262 bytes, so the header still promises 30 rows
        // while the last one lacks 7 bytes.
        work.write("damaged.bmp", blue.substr(0, blue.size() - 7));
        const std::string head = "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n";
        // Both parameter files switch the title off. The second one also switches the user logo
        // off and so gives the page that an unusable logo is compared with.
        work.write("notitle.uh1", head + "  <print title=\"false\" />\n</orvel_scenor_parameter>\n");
        work.write("nouser.uh1", head + "  <print title=\"false\" userlogo=\"false\" />\n</orvel_scenor_parameter>\n");
    }
    // A view from the south with the user title block `logo`.
    std::string view(const std::string& logo)
    {
        // The logo's name is part of the file name, so views with different logos do not overwrite
        // each other.
        const std::string name = "v_" + logo + ".uv1";
        work.write(name, "eyeX 2345027.5\neyeY 6788950\neyeZ 240\npitch -35\nbear 0\nlogoFile " + work.file(logo) + "\n");
        return work.file(name);
    }
    int print(std::vector<std::string> words)
    {
        // The model stands where a program name would be. It is inserted before the pointers are
        // taken, because an insertion moves the strings they point into.
        words.insert(words.begin(), model);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        return runPrintBatch(int(argv.size()), argv.data());
    }
    std::string model;
};

// The A4 page at 300 dpi: 2475 x 3500 pixels, 209 x 296 whole mm; an 800 x 600 picture at 96 dpi.
struct Geometry {
    int left, top, width, height;
};
Geometry a4Picture()
{
    // Metres per screen pixel at 96 dpi, then metres per page pixel across and down. The last two
    // differ slightly, 0.0844 and 0.0846 mm, because the page is taken in whole mm.
    const double mpp = 25.4e-3 / 96, px = 209 / (2475 * 1000.0), py = 296 / (3500 * 1000.0);
    // The picture is 211.7 x 158.75 mm at full size. The width allows a scale of 189 / 211.7 =
    // 0.893 and the height 1.739, so the width decides, and the result is 2238 x 1676 pixels
    // placed at 118, 912.
    const double s = std::min((209 - 20) / (800 * mpp * 1000), (296 - 20) / (600 * mpp * 1000));
    const int w = int(800 * s * mpp / px), h = int(600 * s * mpp / py);
    return {(2475 - w) / 2, (3500 - h) / 2, w, h};
}

TEST_F(PrintBatch, OnePageWithThePictureCentredItsBlockAndLogos)
{
    const std::string pdf = work.file("page.pdf");
    ASSERT_EQ(print({"--out", pdf, "--view", view("blue.bmp")}), 0);
    ASSERT_EQ(pageCount(pdf), 1);
    const Geometry g = a4Picture();
    EXPECT_EQ(g.width, 2238);  // fills the width less 20 mm, in the screen's proportions
    EXPECT_EQ(g.height, 1676);
    Picture page;
    ASSERT_TRUE(renderPage(pdf, 300, page));
    // 594 and 840 points at 72 to the inch are 2475 and 3500 pixels at 300 dpi, with no remainder.
    ASSERT_EQ(page.width, 2475);  // A4 in whole points that hold whole pixels: 594 x 840
    ASSERT_EQ(page.height, 3500);
    ViewSettings s;
    Palette pal;
    BuildPalette(s, pal);
    const Colour white = rgb(255, 255, 255), black = 0, pageBrush = pal.entry[10];
    // the reader places the page's picture up to a pixel off: fills come back within a step or
    // two of their colours and one-pixel lines spread over two pixels, darker in one
    auto near = [](Colour a, Colour b, int tolerance) {
        return std::abs(colourR(a) - colourR(b)) <= tolerance && std::abs(colourG(a) - colourG(b)) <= tolerance &&
               std::abs(colourB(a) - colourB(b)) <= tolerance;
    };
    struct Probe {
        const char* name;
        int x, y;  // from the picture's top-left corner
        Colour colour;
        int tolerance;
    };
    // The logo borders are expected at the bitmaps' own sizes: the 20 rows of the maker's logo put
    // its top border 20 pixels above the lower edge, and the 40 columns of the user's put its left
    // border 40 pixels from the right. The probes outside keep far enough away that the search
    // around them does not touch the frame.
    const Probe probes[] = {
        {"white left of the picture", -2, 300, white, 2},
        {"white above the picture", 300, -2, white, 2},
        {"frame, 4 pixels wide", 2, 300, black, 2},
        {"frame on the right", g.width - 2, 800, black, 2},
        {"location block's fill", 400, 20, pageBrush, 2},
        {"location block's right border", 549, 300, black, 100},
        {"location block's lower border", 300, 499, black, 100},
        {"maker's logo, bottom left", 15, g.height - 10, rgb(255, 0, 0), 2},
        {"maker's logo's top border", 15, g.height - 20, black, 100},
        {"user title block, bottom right", g.width - 20, g.height - 15, rgb(0, 0, 255), 2},
        {"user title block's left border", g.width - 40, g.height - 15, black, 100},
        {"white right of the picture", g.width + 1, 800, white, 2},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        // a line may come back a pixel to either side: the nearest of the 3 x 3 pixels counts
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || near(page.at(g.left + p.x + dx, g.top + p.y + dy), p.colour, p.tolerance);
        EXPECT_TRUE(found) << std::hex << page.at(g.left + p.x, g.top + p.y);
    }
    int text = 0;  // the block's nine lines of black text
    for (int y = 40; y < 460; ++y)
        for (int x = 10; x < 500; ++x) text += near(page.at(g.left + x, g.top + y), black, 40);
    // A loose lower bound among the 490 x 420 pixels searched, so the exact shape of the letters
    // does not matter.
    EXPECT_GT(text, 2000);
}

// The date line ran 90 printer pixels past the block's border: in the printer's 12-point font at
// 300 dpi (a 50-pixel cell) the widest weekday and month names, set 10 pixels in, end left of the
// 550-pixel block's one-pixel border.
TEST(PrintedLocationBlock, EveryDateLineEndsInsideTheBorder)
{
    static int argc = 1;
    static char name[] = "viewer_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
    // the last column the line's letters reach, drawn as the block draws it
    auto inkRight = [](const std::string& line) {
        Surface s;
        if (!resizeSurface(s, 700, 60)) return 700;
        fillSurface(s, rgb(255, 255, 255));
        drawText(s, 10, 0, line, 50, 0);
        int right = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (pixelAt(s, x, y) != rgb(255, 255, 255)) right = std::max(right, x);
        return right;
    };
    int widest = 0;
    std::string widestLine;
    for (int month = 0; month < 12; ++month)
        for (int day = 21; day < 28; ++day) {  // every weekday of the month, with two digits
            struct tm t = {};
            t.tm_year = 2027 - 1900, t.tm_mon = month, t.tm_mday = day, t.tm_hour = 23, t.tm_min = 58, t.tm_sec = 58;
            t.tm_isdst = -1;
            time_t when = mktime(&t);
            struct tm local;
            char line[64] = "";
            ASSERT_TRUE(localtime_r(&when, &local) && asctime_r(&local, line));
            line[strcspn(line, "\n")] = 0;
            EXPECT_LE(textExtent(line, 50).y, 50) << line;
            const int right = inkRight(line);
            if (right > widest) widest = right, widestLine = line;
        }
    EXPECT_GT(widest, 10);
    EXPECT_LT(widest, 549) << widestLine;  // the border's column
}

TEST_F(PrintBatch, AnUnusableUserLogoLeavesItsCornerEmptyAndTheRestPrinted)
{
    Picture without, deep, damaged, good;
    const std::string a = work.file("a.pdf"), b = work.file("b.pdf"), c = work.file("c.pdf"), d = work.file("d.pdf");
    // The reference page: the view names a good logo, but the parameters switch it off.
    ASSERT_EQ(print({"--out", a, "--view", view("blue.bmp"), "--params", work.file("nouser.uh1")}), 0);
    ASSERT_EQ(print({"--out", b, "--view", view("deep.bmp"), "--params", work.file("notitle.uh1")}), 0);
    ASSERT_EQ(print({"--out", c, "--view", view("damaged.bmp"), "--params", work.file("notitle.uh1")}), 0);
    ASSERT_EQ(print({"--out", d, "--view", view("blue.bmp"), "--params", work.file("notitle.uh1")}), 0);
    ASSERT_TRUE(renderPage(a, 100, without) && renderPage(b, 100, deep) && renderPage(c, 100, damaged) &&
                renderPage(d, 100, good));
    EXPECT_TRUE(deep.pixels == without.pixels);
    EXPECT_TRUE(damaged.pixels == without.pixels);
    // Shows that the logo is visible at 100 dpi at all; without this the two comparisons above
    // would also pass if no user logo were ever printed.
    EXPECT_FALSE(good.pixels == without.pixels);
}

TEST_F(PrintBatch, LegendPageAndPageSizes)
{
    const std::string pdf = work.file("legend.pdf"), a3 = work.file("a3.pdf");
    ASSERT_EQ(print({"--out", pdf, "--legend", "--page", "letter"}), 0);
    EXPECT_EQ(pageCount(pdf), 2);
    Picture legend;
    // The legend is the second page, after the picture.
    ASSERT_TRUE(renderPage(pdf, 50, legend, 2));
    EXPECT_EQ(legend.width, 425);  // 8.5 x 11 inches are whole points already
    EXPECT_EQ(legend.height, 550);
    ASSERT_EQ(print({"--out", a3, "--page", "a3"}), 0);
    Picture page;
    ASSERT_TRUE(renderPage(a3, 25, page));
    // At 25 dpi the page is 291.67 x 412.5 pixels, and the renderer rounds up.
    EXPECT_EQ(page.width, 292);  // 840 x 1188 points of 297 x 420 mm
    EXPECT_EQ(page.height, 413);
}

TEST_F(PrintBatch, BadWordsAreRefused)
{
    struct Row {
        std::vector<std::string> words;
        std::string message;
    };
    const Row rows[] = {
        {{"--out", work.file("x.pdf"), "--page", "a5"}, "--print: --page a5: expected a4, a3 or letter"},
        {{"--out"}, "--print: --out needs a value"},
        {{"--out", work.file("x.pdf"), "--size", "0x5"},
         "--print: --size 0x5: expected WIDTHxHEIGHT, each a whole number from 1 to 16384"},
        {{"--out", work.file("x.pdf"), "--set", "nosuchkey=1"},
         "--print: --set nosuchkey=1: expected KEY=VALUE with a single-view file key and its value (a flag 0 or 1, "
         "a number, or a text without blanks)"},
        {{"--out", work.file("x.pdf"), "--frobnicate"}, "--print: unknown option --frobnicate"},
        {{"--out", "/nonexistent/dir/x.pdf"}, "/nonexistent/dir/x.pdf: cannot write the PDF file"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        // Without this a row that reports nothing could pass on the message of the row before.
        clearRecordedMessages();
        EXPECT_EQ(print(r.words), 2);
        // Stops the test here because taking the last element of an empty list is undefined.
        ASSERT_FALSE(recordedMessages().empty());
        EXPECT_EQ(recordedMessages().back().text, r.message);
    }
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the raw bytes without skipping whitespace. A file that cannot be opened gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrintBatch, ExportOfAnOddWidthWindowMatchesTheRenderOfItsRoundedWidth)
{
    const std::string rendered = work.file("rendered.bmp"), exported = work.file("exported.bmp");
    std::vector<std::string> words = {model, "--out", rendered, "--size", "800x600", "--format", "bmp"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ASSERT_EQ(runRenderBatch(int(argv.size()), argv.data()), 0);

    // the window's state as the viewer holds it after a load
    ModelStore store;
    ViewSettings s;
    applyDisplayDefaults(s, store);
    ASSERT_TRUE(LoadModel(store, {s}, model));
    ResetView(s, store);
    CheckReload(store, {s});
    Palette pal;
    BuildPalette(s, pal);
    ComputeBaseColours(store, s);
    ComputeShading(store, s, pal);
    ViewState view;
    view.metresPerPixelX = view.metresPerPixelY = 25.4e-3 / 96;
    PerspectiveState ps;
    ASSERT_TRUE(ResizePerspective(ps, 803, 600, store, s, view, pal));
    clearRecordedMessages();
    ASSERT_TRUE(exportPerspective(ps, store, s, view, pal, exported));
    EXPECT_EQ(ps.clientWidth, 800);
    EXPECT_EQ(fileBytes(exported), fileBytes(rendered));
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "File  " + exported + "  saved");

    // neither format: nothing written, nothing said
    s.bmpFormat = s.sunRaster = false;
    clearRecordedMessages();
    EXPECT_FALSE(exportPerspective(ps, store, s, view, pal, work.file("none.bmp")));
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_TRUE(fileBytes(work.file("none.bmp")).empty());
}

}  // namespace
