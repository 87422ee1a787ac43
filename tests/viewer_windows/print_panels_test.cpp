// SPDX-License-Identifier: GPL-3.0-or-later
// The Printer and Legend panels driven through their command ids: printing to a PDF file through
// the print dialog, the image export, the palette buttons and the legend's statistics.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gui/panels.h"
#include "tests/viewer_windows/windows_fixture.h"
#include "viewer/windows/viewer_panels.h"

namespace {

std::string fileBytes(const std::string& path)
{
    // Binary mode keeps every byte as stored, so the sizes and leading bytes the tests compare are
    // the file's own. A file that cannot be opened gives an empty string, which the size
    // assertions in the callers then catch.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ViewerWindows, PrinterPanelShowsTheSettingsAndPrintsToTheChosenPdf)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    v->print.logo = false;
    command(1041);  // Print: the panel, filled
    Panel* p = viewerPanel(*v, ViewerPanel::Printer);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(panelVisible(p));
    EXPECT_TRUE(controlChecked(p, 2201));
    EXPECT_FALSE(controlChecked(p, 2202));
    EXPECT_TRUE(controlChecked(p, 2211));
    EXPECT_EQ(controlText(p, 2215), v->job.bitMapFile);

    const std::string pdf = work.file("printed.pdf");
    // The answer has to be queued before the click, because the dialog opens while the click is
    // being handled.
    scriptDialogAnswers({DialogAnswer{true, pdf}});
    ASSERT_TRUE(clickControl(p, 2206));
    settle();
    EXPECT_FALSE(panelVisible(p));
    const std::string bytes = fileBytes(pdf);
    // A bare PDF header would pass the prefix check alone; the size bound demands real content
    // behind it.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    ASSERT_FALSE(recordedDialogs().empty());
    EXPECT_EQ(recordedDialogs().back().kind, DialogKind::Print);

    // a cancelled dialog prints nothing and says nothing
    command(1041);
    // Cleared after the panel is shown again, so that any message found below comes from the
    // cancelled print.
    clearRecordedMessages();
    scriptDialogAnswers({DialogAnswer{false, ""}});
    ASSERT_TRUE(clickControl(p, 2206));
    settle();
    EXPECT_TRUE(messages().empty());
}

TEST_F(ViewerWindows, PrinterPanelSaveExportsThePictureAtAWidthOfEights)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1041);
    Panel* p = viewerPanel(*v, ViewerPanel::Printer);
    ASSERT_NE(p, nullptr);
    const std::string image = work.file("picture.ras");
    scriptDialogAnswers({DialogAnswer{true, image}});
    // Saving takes two controls: this one asks for the name and puts it into field 2215, and 2216
    // further down writes the file.
    ASSERT_TRUE(clickControl(p, 2214));
    EXPECT_EQ(controlText(p, 2215), image);
    checkControl(p, 2211, false);
    checkControl(p, 2213, true);
    clearRecordedMessages();
    ASSERT_TRUE(clickControl(p, 2216));
    settle();
    EXPECT_EQ(v->persp.clientWidth % 8, 0);
    const std::string bytes = fileBytes(image);
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x59);  // Sun raster magic
    // One byte per pixel after a fixed 800 bytes: a client area of 640 by 480 would give 800 +
    // 307200 = 308000. Sun raster rows are padded to an even length, so the width in eights also
    // keeps padding out of this sum.
    EXPECT_EQ(bytes.size(), size_t(800 + v->persp.clientWidth * v->persp.clientHeight));
    EXPECT_EQ(messages(), std::vector<std::string>{"Scenor: Info: File  " + image + "  saved"});
}

TEST_F(ViewerWindows, LegendPanelPaletteButtonsAndApply)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1110);
    Panel* p = viewerPanel(*v, ViewerPanel::Legend);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(panelVisible(p));
    EXPECT_TRUE(v->statistics.computed);
    int levels = 0;
    // The twelve entries must add up to 100 give or take 2, which leaves room for rounding in the
    // single entries.
    for (int k = 0; k < 12; ++k) levels += v->statistics.level[k];
    EXPECT_GE(levels, 98);
    EXPECT_LE(levels, 102);
    EXPECT_TRUE(controlChecked(p, 388));  // green

    // The palette buttons change the settings at once, without Apply, and choosing one palette
    // clears the flag of the one before.
    ASSERT_TRUE(clickControl(p, 391));  // all hues
    EXPECT_TRUE(v->settings.palette.all);
    EXPECT_FALSE(v->settings.palette.green);
    ASSERT_TRUE(clickControl(p, 393));  // pen file: grey as well
    EXPECT_TRUE(v->settings.palette.penFile && v->settings.palette.grey);
    EXPECT_FALSE(controlChecked(p, 392));
    ASSERT_TRUE(clickControl(p, 392));

    // Typing alone changes no setting; both fields are read when 394 is clicked.
    ASSERT_TRUE(typeIntoControl(p, 223, "0"));
    ASSERT_TRUE(typeIntoControl(p, 401, "Hill legend"));
    ASSERT_TRUE(clickControl(p, 394));
    settle();
    EXPECT_EQ(v->settings.colourDensity, 0.1);  // a density of 0 is applied as 0.1
    EXPECT_EQ(v->legendTitle, "Hill legend");
    EXPECT_TRUE(panelVisible(p));

    // Apply shows the panels switched on and refills the Parameters panel
    command(1022);
    Panel* parameters = viewerPanel(*v, ViewerPanel::Parameters);
    ASSERT_NE(parameters, nullptr);
    // The text serves as a marker: a refill writes three decimals, so even an eye at 777 would
    // read "777.000" and differ from it.
    ASSERT_TRUE(typeIntoControl(parameters, 127, "777"));  // typed, not applied
    // Only the flag is set, not the panel shown by its command, so the Layers panel can become
    // visible below only through Apply.
    v->panels.layersShown = true;
    ASSERT_TRUE(clickControl(p, 394));
    settle();
    EXPECT_NE(controlText(parameters, 127), "777");
    EXPECT_TRUE(panelVisible(viewerPanel(*v, ViewerPanel::Layers)));
    EXPECT_TRUE(panelVisible(p));
    ASSERT_TRUE(clickControl(p, 291));  // OK hides it
    EXPECT_FALSE(panelVisible(p));
    EXPECT_FALSE(v->panels.legendShown);
}

TEST_F(ViewerWindows, LegendPenFileButtonReadsThePensAndRecolours)
{
    makeModel();
    // The last three numbers of a line are the pen's red, green and blue. Pen n lands in palette
    // entry n + 1, so the third line becomes entry[4] with rgb(10, 20, 30).
    work.write("pens.pen", "1,1,0,0.5,255,0,0\n2,1,0,0.5,0,255,0\n3,1,0,0.5,10,20,30\n");
    ASSERT_TRUE(start("hill.ut1"));
    command(1110);
    Panel* p = viewerPanel(*v, ViewerPanel::Legend);
    ASSERT_NE(p, nullptr);
    settle();
    // A copy, taken after settling, since the redraw with the new pens changes the bitmap itself.
    const std::vector<Colour> green = v->persp.perspBitmap.pixels;

    scriptDialogAnswers({DialogAnswer{true, work.file("pens.pen")}});
    ASSERT_TRUE(clickControl(p, 393));
    settle();
    EXPECT_TRUE(v->settings.palette.penFile && v->settings.palette.grey);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(v->palette.pens, (std::vector<Colour>{rgb(255, 0, 0), rgb(0, 255, 0), rgb(10, 20, 30)}));
    EXPECT_EQ(v->palette.entry[2], rgb(255, 0, 0));
    EXPECT_EQ(v->palette.entry[4], rgb(10, 20, 30));
    EXPECT_NE(v->persp.perspBitmap.pixels, green);
    EXPECT_TRUE(messages().empty());

    // a name that cannot be read as a file is reported and the pens held stay
    const std::vector<Colour> recoloured = v->persp.perspBitmap.pixels;
    // A directory exists under the chosen name but has no readable contents, so the read fails
    // whatever the user's file permissions are.
    std::filesystem::create_directory(work.file("folder.pen"));
    scriptDialogAnswers({DialogAnswer{true, work.file("folder.pen")}});
    ASSERT_TRUE(clickControl(p, 393));
    settle();
    // The list was empty before this click, so the one message belongs to the failed read; the
    // assertion also guards the index below.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Cannot read the pen file " + work.file("folder.pen")), std::string::npos);
    EXPECT_EQ(v->palette.pens.size(), 3u);
    EXPECT_EQ(v->palette.entry[2], rgb(255, 0, 0));
    EXPECT_EQ(v->persp.perspBitmap.pixels, recoloured);
}

}  // namespace
