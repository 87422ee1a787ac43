// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's panels in the real (offscreen) windows: docked to the main window, filled from
// the state, read back by their buttons into the picture the batch renderer draws for the same
// values, and a field being typed in during motion left alone.
#include "tests/viewer_windows/windows_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/draw_context.h"
#include "lang/scenorw_controls.h"
#include "platform/core/picture_file.h"
#include "platform/core/strings.h"
#include "platform/gui/panels.h"
#include "viewer/batch_render.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

std::string number(double v)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

struct ViewerPanels : ViewerWindows {
    Panel* panel(ViewerPanel which) { return viewerPanel(*v, which); }
    void click(ViewerPanel which, int id)
    {
        ASSERT_TRUE(clickControl(panel(which), id)) << id;
        settle();
    }
    void type(ViewerPanel which, int id, const std::string& text)
    {
        ASSERT_TRUE(typeIntoControl(panel(which), id, text)) << id;
    }
    std::string field(ViewerPanel which, int id) { return controlText(panel(which), id); }

    // The batch picture of the window's size and pixel size with `sets` as --set KEY=VALUE.
    Surface batchPicture(const std::vector<std::string>& sets)
    {
        std::string out = work.file("batch.png");
        std::vector<std::string> words = {work.file("hill.ut1"), "--out", out, "--size",
                                          std::to_string(v->persp.clientWidth) + "x" + std::to_string(v->persp.clientHeight),
                                          "--mpp", number(v->view.metresPerPixelX) + "," + number(v->view.metresPerPixelY)};
        for (const std::string& s : sets) {
            words.push_back("--set");
            words.push_back(s);
        }
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        Surface picture;
        EXPECT_EQ(runRenderBatch(int(argv.size()), argv.data()), 0);
        EXPECT_TRUE(loadSurfaceImage(out, picture));
        return picture;
    }
};

TEST_F(ViewerPanels, DockedPanelsFollowTheMainWindowByThePlacementRule)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    for (int id : {1021, 1020, 1001, 1022, 1132}) command(id);
    moveWindow(v->mainWindow, 150, 90);
    processEvents();
    settle();
    WindowRect m = windowRect(v->mainWindow);
    ASSERT_EQ(m.left, 150);
    struct Row {
        ViewerPanel which;
        int left, top;  // expected, with w and h the panel's own size
    };
    WindowRect layers = panelRect(panel(ViewerPanel::Layers)), move = panelRect(panel(ViewerPanel::Move));
    const Row rows[] = {
        {ViewerPanel::Layers, m.left + 2, m.bottom - layers.height() - 2},
        {ViewerPanel::LightSource, m.left + 2, layers.top - panelRect(panel(ViewerPanel::LightSource)).height()},
        {ViewerPanel::Move, m.right - move.width() - 2, m.top + 40},
        {ViewerPanel::Parameters, move.left - panelRect(panel(ViewerPanel::Parameters)).width(), m.top + 40},
        {ViewerPanel::Driving, m.right - panelRect(panel(ViewerPanel::Driving)).width() - 2,
         m.bottom - panelRect(panel(ViewerPanel::Driving)).height() - 2},
    };
    // each where the rule puts it, unless that lies on an earlier panel: then beside them, on screen
    std::vector<WindowRect> earlier;
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.which));
        WindowRect p = panelRect(panel(r.which));
        WindowRect rule{r.left, r.top, r.left + p.width(), r.top + p.height()};
        bool meets = false;
        for (const WindowRect& e : earlier) meets = meets || rectsMeet(rule, e);
        if (!meets) {
            EXPECT_EQ(p.left, r.left);
            EXPECT_EQ(p.top, r.top);
        } else {
            EXPECT_TRUE(rectInside(p, screenRect()));
        }
        for (const WindowRect& e : earlier) EXPECT_FALSE(rectsMeet(p, e));
        earlier.push_back(p);
        EXPECT_TRUE(panelVisible(panel(r.which)));
    }
    // each keeps its size; the rule alone says where
    EXPECT_GT(layers.width(), 0);
    WindowRect sizes[kDockedCount], placed[kDockedCount];
    sizes[DockMove] = {0, 0, 100, 300};
    sizes[DockParameters] = {0, 0, 400, 250};
    dockPanels({10, 20, 810, 620}, sizes, placed);
    EXPECT_EQ(placed[DockMove].left, 708);
    EXPECT_EQ(placed[DockParameters].left, 308);
    EXPECT_EQ(placed[DockParameters].right, 708);
    EXPECT_EQ(placed[DockLayers].left, 12);   // a missing panel has no size but a place
    EXPECT_EQ(placed[DockLight].top, 618);
}

TEST_F(ViewerPanels, ParametersApplyGivesThePictureOfTheSameValues)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1022);
    Panel* p = panel(ViewerPanel::Parameters);
    ASSERT_NE(p, nullptr);
    // the fields show the eye in absolute coordinates
    EXPECT_EQ(field(ViewerPanel::Parameters, 127), numberFieldText(v->settings.camera.eyeX + v->store.offsetEast));
    EXPECT_EQ(field(ViewerPanel::Parameters, 124), "1.000");
    Surface first;
    ASSERT_TRUE(grabWindow(v->mainWindow, first));

    double east = v->settings.camera.eyeX + v->store.offsetEast - 20;
    double level = v->settings.camera.eyeZ + 15;
    type(ViewerPanel::Parameters, 127, numberFieldText(east));
    type(ViewerPanel::Parameters, 125, numberFieldText(level));
    type(ViewerPanel::Parameters, 129, "30");
    type(ViewerPanel::Parameters, 122, "-12.5");
    type(ViewerPanel::Parameters, 124, "2");
    click(ViewerPanel::Parameters, 101);
    EXPECT_TRUE(panelVisible(p));
    EXPECT_EQ(field(ViewerPanel::Parameters, 129), "30.000");
    EXPECT_DOUBLE_EQ(v->settings.camera.exag, 2);

    Surface shot;
    ASSERT_TRUE(grabWindow(v->mainWindow, shot));
    EXPECT_NE(shot.pixels, first.pixels);
    const Camera& c = v->settings.camera;
    Surface batch = batchPicture({"eyeX=" + number(east), "eyeY=" + number(c.eyeY + v->store.offsetNorth),
                                  "eyeZ=" + number(level), "bear=30", "pitch=-12.5", "exag=2",
                                  "focal=" + number(c.focal), "farPlane=" + number(c.farPlane)});
    ASSERT_EQ(batch.width, shot.width);
    ASSERT_EQ(batch.height, shot.height);
    size_t differ = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) differ += shot.pixels[i] != batch.pixels[i];
    EXPECT_EQ(differ, 0u);
    // the job's parameter file was written
    EXPECT_FALSE(work.read("hill.uh1").empty());
    // OK takes the fields too and hides the panel
    click(ViewerPanel::Parameters, 1);
    EXPECT_FALSE(panelVisible(p));
    EXPECT_FALSE(v->panels.parametersShown);
}

// The fields show three decimals; an Apply with nothing typed must not round the view to them.
TEST_F(ViewerPanels, ApplyWithNothingTypedKeepsEverySettingExactly)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    ViewSettings& s = v->settings;
    Camera& c = s.camera;
    struct Row {
        const char* what;
        double* setting;
        double value;  // has digits the field does not show
        int show;      // the command that shows the panel
        ViewerPanel panel;
        int apply;
    };
    const Row rows[] = {
        {"eye east", &c.eyeX, c.eyeX + 0.12345678, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"eye north", &c.eyeY, c.eyeY - 0.00049, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"eye level", &c.eyeZ, c.eyeZ + 0.00044444, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"pitch", &c.pitch, -22.911061627634545, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"bearing", &c.bear, 12.3456789, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"focal length", &c.focal, c.focal + 0.00012345, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"far plane", &c.farPlane, 4321.00042, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"vertical scale", &c.exag, 1.23456789, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"height above ground", &s.aboveGround, 5.0004, 1022, ViewerPanel::Parameters, PARAM_APPLY},
        {"grid spacing", &s.gspace, 7.7777777, 1021, ViewerPanel::Layers, LAYERS_APPLY},
        {"contour interval", &s.cspace, 1.2345678, 1021, ViewerPanel::Layers, LAYERS_APPLY},
        {"light pitch", &s.ltpitch, -47.1234567, 1020, ViewerPanel::LightSource, 101},
        {"light bearing", &s.ltbear, 123.4567891, 1020, ViewerPanel::LightSource, 101},
        {"looking", &s.driveView, 3.3333333, 1132, ViewerPanel::Driving, DRIVE_APPLY},
        {"radius", &s.curveRadius, 123.4567891, 1132, ViewerPanel::Driving, DRIVE_APPLY},
        {"speed", &s.driveSpeed, 33.3333333, 1132, ViewerPanel::Driving, DRIVE_APPLY},
    };
    for (const Row& r : rows) *r.setting = r.value;
    ComputeShading(v->store, s, v->palette);  // the scale and the light as set
    for (const Row& r : rows) {
        if (!panelVisible(panel(r.panel))) command(r.show);
        refreshPanel(*v, r.panel);
    }
    markViewChanged(*v);
    redrawPerspectiveNow(*v);
    settle();
    Surface before;
    ASSERT_TRUE(grabWindow(v->mainWindow, before));
    for (const Row& r : rows) click(r.panel, r.apply);
    for (const Row& r : rows) EXPECT_EQ(*r.setting, r.value) << r.what;
    Surface after;
    ASSERT_TRUE(grabWindow(v->mainWindow, after));
    EXPECT_EQ(after.pixels, before.pixels);
    // a field typed in is still taken as typed, the others stay exact
    type(ViewerPanel::Parameters, 122, "-22.5");
    click(ViewerPanel::Parameters, PARAM_APPLY);
    EXPECT_EQ(c.pitch, -22.5);
    EXPECT_EQ(c.bear, 12.3456789);
}

TEST_F(ViewerPanels, ParametersGuardsAndNoNumbers)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1022);
    v->store.shadingComputed = false;  // shows whether the shading ran again
    double focal = v->settings.camera.focal;
    type(ViewerPanel::Parameters, 124, "0");        // vertical scale 0: unchanged
    type(ViewerPanel::Parameters, 123, "0.1");      // far plane inside the focal length: ignored
    type(ViewerPanel::Parameters, 128, "-3");       // no negative focal length
    type(ViewerPanel::Parameters, 127, "1e9");
    click(ViewerPanel::Parameters, 101);
    EXPECT_DOUBLE_EQ(v->settings.camera.exag, 1);
    EXPECT_FALSE(v->store.shadingComputed);
    EXPECT_DOUBLE_EQ(v->settings.camera.focal, focal);
    EXPECT_NE(v->settings.camera.farPlane, 0.1);
    EXPECT_EQ(field(ViewerPanel::Parameters, 124), "1.000");
    // a number the field cannot show reads back as it was typed, and is then shown as "invalid"
    EXPECT_DOUBLE_EQ(v->settings.camera.eyeX + v->store.offsetEast, 1e9);
    EXPECT_EQ(field(ViewerPanel::Parameters, 127), "invalid");
    // "invalid" is no number: Apply keeps the eye and says which field it kept
    clearRecordedMessages();
    click(ViewerPanel::Parameters, 101);
    EXPECT_DOUBLE_EQ(v->settings.camera.eyeX + v->store.offsetEast, 1e9);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Not a number, the value is kept: Eye X"), std::string::npos);
    // the same scale again does not shade again; far plane 0 switches it off
    type(ViewerPanel::Parameters, 127, "1000");
    type(ViewerPanel::Parameters, 124, "1");
    type(ViewerPanel::Parameters, 123, "0");
    click(ViewerPanel::Parameters, 101);
    EXPECT_FALSE(v->store.shadingComputed);
    EXPECT_DOUBLE_EQ(v->settings.camera.farPlane, 0);
}

TEST_F(ViewerPanels, AFieldBeingTypedInIsNotOverwrittenDuringMotion)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1022);
    Panel* p = panel(ViewerPanel::Parameters);
    focusPanel(p);
    focusControl(p, 125);
    processEvents();
    ASSERT_TRUE(controlHasFocus(p, 125));
    type(ViewerPanel::Parameters, 125, "12");
    v->motion.driving = true;  // as a running motion refreshes the panel each step
    v->settings.camera.eyeZ = 77;
    v->settings.camera.bear = 45;
    fillParametersPanel(*v, false);
    EXPECT_EQ(field(ViewerPanel::Parameters, 125), "12");
    EXPECT_EQ(field(ViewerPanel::Parameters, 129), "45.000");  // the other fields follow the motion
    v->motion.driving = false;
    fillParametersPanel(*v, false);
    EXPECT_EQ(field(ViewerPanel::Parameters, 125), "77.000");
}

TEST_F(ViewerPanels, LayersPanelSwitchesSpacingsAndColourChoice)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1021);
    Panel* p = panel(ViewerPanel::Layers);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(panelTitle(p), "Scenor - Layers points " + std::to_string(v->store.nPoints) + " triangles " +
                                 std::to_string(v->store.nTriangles));
    EXPECT_TRUE(controlChecked(p, 108));  // grid on by default
    EXPECT_EQ(field(ViewerPanel::Layers, 120), "10.000");
    Surface first;
    ASSERT_TRUE(grabWindow(v->mainWindow, first));

    // with the layer colouring on, Heights switches to heights and unchecks Layers
    v->settings.show.aspect = false;
    v->settings.show.layer = true;
    fillLayersPanel(*v);
    click(ViewerPanel::Layers, 183);
    EXPECT_TRUE(v->settings.show.height);
    EXPECT_FALSE(v->settings.show.layer);
    EXPECT_FALSE(controlChecked(p, 185));

    checkControl(p, 105, true);             // edges on
    type(ViewerPanel::Layers, 120, "0.005");  // too fine: ignored
    type(ViewerPanel::Layers, 121, "2");
    click(ViewerPanel::Layers, 101);
    EXPECT_TRUE(v->settings.show.edge);
    EXPECT_DOUBLE_EQ(v->settings.gspace, 10);
    EXPECT_DOUBLE_EQ(v->settings.cspace, 2);
    EXPECT_EQ(field(ViewerPanel::Layers, 120), "10.000");
    Surface shot;
    ASSERT_TRUE(grabWindow(v->mainWindow, shot));
    EXPECT_NE(shot.pixels, first.pixels);
    const Camera& c = v->settings.camera;
    Surface batch = batchPicture({"eyeX=" + number(c.eyeX + v->store.offsetEast),
                                  "eyeY=" + number(c.eyeY + v->store.offsetNorth), "eyeZ=" + number(c.eyeZ),
                                  "bear=" + number(c.bear), "pitch=" + number(c.pitch), "aspect=0", "height=1",
                                  "edge=1", "cspace=2"});
    ASSERT_EQ(batch.pixels.size(), shot.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) differ += shot.pixels[i] != batch.pixels[i];
    EXPECT_EQ(differ, 0u);
}

TEST_F(ViewerPanels, APenSampleOpensTheColourChooserForItsPen)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1021);
    Panel* p = panel(ViewerPanel::Layers);
    WindowRect frame;
    ASSERT_TRUE(controlRect(p, 602, frame));
    updatePanelNow(p);
    Surface face;
    ASSERT_TRUE(grabPanel(p, face));
    // the contour sample (second of seven) is drawn in the contour pen's colour
    int y1 = (11 * frame.top + 3 * frame.bottom) / 14;
    EXPECT_EQ(pixelAt(face, (frame.left + frame.right) / 2, y1), colourFromSetting(v->settings.pens.contour));

    scriptDialogAnswers({DialogAnswer{true, "", rgb(10, 200, 30)}});
    clickPanelAt(p, MouseButton::Left, (frame.left + frame.right) / 2, frame.top + frame.height() * 3 / 14);
    settle();
    ASSERT_EQ(recordedDialogs().size(), 1u);
    EXPECT_EQ(recordedDialogs()[0].kind, DialogKind::Colour);
    EXPECT_EQ(v->settings.pens.contour, 0x1EC80Au);  // red in the low byte
    updatePanelNow(p);
    ASSERT_TRUE(grabPanel(p, face));
    EXPECT_EQ(pixelAt(face, (frame.left + frame.right) / 2, y1), rgb(10, 200, 30));
    // a cancelled chooser changes nothing; a click outside the frame opens none
    unsigned flow = v->settings.pens.flow;
    scriptDialogAnswers({DialogAnswer{false, "", 0}});
    clickPanelAt(p, MouseButton::Right, (frame.left + frame.right) / 2, frame.bottom - 2);
    EXPECT_EQ(v->settings.pens.flow, flow);
    clickPanelAt(p, MouseButton::Left, frame.left - 3, frame.top + 5);
    EXPECT_EQ(recordedDialogs().size(), 2u);
}

TEST_F(ViewerPanels, LightSourceApplyShadesAgain)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1020);
    EXPECT_EQ(field(ViewerPanel::LightSource, 102), "-60.000");
    EXPECT_EQ(field(ViewerPanel::LightSource, 103), "135.000");
    Surface first;
    ASSERT_TRUE(grabWindow(v->mainWindow, first));
    type(ViewerPanel::LightSource, 102, "-30");
    type(ViewerPanel::LightSource, 103, "270");
    click(ViewerPanel::LightSource, 1);
    EXPECT_DOUBLE_EQ(v->settings.ltpitch, -30);
    EXPECT_DOUBLE_EQ(v->settings.ltbear, 270);
    EXPECT_FALSE(v->panels.lightShown);
    Surface shot;
    ASSERT_TRUE(grabWindow(v->mainWindow, shot));
    EXPECT_NE(shot.pixels, first.pixels);
    // Cancel puts the fields back from the state
    command(1020);
    type(ViewerPanel::LightSource, 102, "-10");
    click(ViewerPanel::LightSource, 2);
    EXPECT_DOUBLE_EQ(v->settings.ltpitch, -30);
    EXPECT_EQ(field(ViewerPanel::LightSource, 102), "-30.000");
}

TEST_F(ViewerPanels, DrivingPanelButtonsFollowTheirRules)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1132);
    ASSERT_NE(panel(ViewerPanel::Driving), nullptr);
    struct Row {
        int field;       // typed first
        const char* typed;
        int button;
        int shown;       // then read
        const char* want;
    };
    const Row rows[] = {
        {459, "98", 455, 459, "128.750"},   // Fast
        {459, "10", 456, 459, "5.000"},     // Slow
        {459, "0", 456, 459, "-5.000"},     // Slow: backwards
        {458, "100", 453, 458, "120.000"},  // radius <<
        {458, "9000", 453, 458, "0.000"},
        {458, "0", 453, 458, "-10000.000"},
        {458, "-120", 453, 458, "-100.000"},
        {458, "100", 454, 458, "83.333"},   // radius >>
        {458, "250", 462, 458, "0.000"},    // Straight
        {457, "10", 451, 457, "5.000"},     // looking <<
        {457, "10", 452, 457, "15.000"},
        {380, "90", 382, 380, "95.000"},    // travel >> while not driving
    };
    for (const Row& r : rows) {
        type(ViewerPanel::Driving, r.field, r.typed);
        click(ViewerPanel::Driving, r.button);
        EXPECT_EQ(field(ViewerPanel::Driving, r.shown), r.want) << r.button << " from " << r.typed;
    }
    // follow terrain shows on its button; Down keeps the height above ground at 0 or more
    EXPECT_EQ(field(ViewerPanel::Driving, 395), "OFF");
    click(ViewerPanel::Driving, 395);
    EXPECT_TRUE(v->motion.followTerrain);
    EXPECT_EQ(field(ViewerPanel::Driving, 395), "ON");
    type(ViewerPanel::Driving, 384, "0.01");
    click(ViewerPanel::Driving, 385);
    EXPECT_DOUBLE_EQ(v->settings.aboveGround, 0);
    type(ViewerPanel::Driving, 384, "5");
    click(ViewerPanel::Driving, 383);
    EXPECT_DOUBLE_EQ(v->settings.aboveGround, 5 + 0.5 * v->settings.moveStep);
    // Start drives; the travel buttons then steer the path at its next step; Stop ends it
    click(ViewerPanel::Driving, 460);
    EXPECT_TRUE(v->motion.driving);
    ASSERT_TRUE(clickControl(panel(ViewerPanel::Driving), 381));  // before the loop's next step
    EXPECT_DOUBLE_EQ(v->motion.steering, -5);
    EXPECT_TRUE(v->motion.steeringChanged);
    for (int i = 0; i < 5; ++i) settle();
    click(ViewerPanel::Driving, 461);
    EXPECT_FALSE(v->motion.driving);
    // the motion keeps the Parameters panel's eye up to date
    EXPECT_EQ(field(ViewerPanel::Parameters, 127), numberFieldText(v->settings.camera.eyeX + v->store.offsetEast));
    EXPECT_EQ(field(ViewerPanel::Parameters, 126), numberFieldText(v->settings.camera.eyeY + v->store.offsetNorth));
    // Reset: 20 km/h on a straight path; Cancel hides the panel
    click(ViewerPanel::Driving, 463);
    EXPECT_EQ(field(ViewerPanel::Driving, 459), "20.000");
    EXPECT_DOUBLE_EQ(v->settings.curveRadius, 0);
    click(ViewerPanel::Driving, 450);
    EXPECT_FALSE(panelVisible(panel(ViewerPanel::Driving)));
    EXPECT_FALSE(v->panels.drivingShown);
}

TEST_F(ViewerPanels, MoveButtonsAreTheMainWindowsSteps)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1001);
    Camera before = v->settings.camera;
    click(ViewerPanel::Move, 505);  // Higher
    EXPECT_GT(v->settings.camera.eyeZ, before.eyeZ);
    click(ViewerPanel::Move, 503);  // Forward
    EXPECT_NE(v->settings.camera.eyeY, before.eyeY);
    sendKeyToPanel(panel(ViewerPanel::Move), VkEscape);  // the layout has no Cancel button
    settle();
    EXPECT_FALSE(v->panels.moveShown);
    EXPECT_FALSE(panelVisible(panel(ViewerPanel::Move)));
}

TEST_F(ViewerPanels, ShownPanelsComeBackFilledAfterALanguageChange)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1020);
    command(1132);
    command(3005);  // German
    Panel* light = panel(ViewerPanel::LightSource);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(panelVisible(light));
    EXPECT_TRUE(panelVisible(panel(ViewerPanel::Driving)));
    EXPECT_FALSE(panelVisible(panel(ViewerPanel::Parameters)));
    EXPECT_EQ(field(ViewerPanel::LightSource, 103), numberFieldText(v->settings.ltbear));
    WindowRect m = windowRect(v->mainWindow), r = panelRect(light);
    EXPECT_EQ(r.left, m.left + 2);
}

TEST_F(ViewerPanels, CommandsThatChangeWhatAPanelShowsRefreshIt)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1021);
    command(1022);
    EXPECT_FALSE(controlChecked(panel(ViewerPanel::Layers), 105));
    command(1083);  // key E: edges
    EXPECT_TRUE(controlChecked(panel(ViewerPanel::Layers), 105));
    v->settings.camera.exag = 2;
    command(1161);  // Reset Extent
    EXPECT_EQ(field(ViewerPanel::Parameters, 122), numberFieldText(v->settings.camera.pitch));
    EXPECT_EQ(field(ViewerPanel::Parameters, 125), numberFieldText(v->settings.camera.eyeZ));
}

TEST_F(ViewerPanels, ParametersSaveAndGetGoThroughTheViewFileCommands)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1022);
    std::string bearing = field(ViewerPanel::Parameters, 129);
    scriptDialogAnswers({DialogAnswer{true, work.file("kept.uv1"), 0}});
    click(ViewerPanel::Parameters, 181);  // Save...
    EXPECT_FALSE(work.read("kept.uv1").empty());
    EXPECT_FALSE(work.read("hill.uh1").empty());
    type(ViewerPanel::Parameters, 129, "123");
    click(ViewerPanel::Parameters, 101);
    EXPECT_EQ(field(ViewerPanel::Parameters, 129), "123.000");
    scriptDialogAnswers({DialogAnswer{true, work.file("kept.uv1"), 0}});
    click(ViewerPanel::Parameters, 180);  // Get...: the saved view comes back into the fields
    EXPECT_EQ(field(ViewerPanel::Parameters, 129), bearing);
    ASSERT_EQ(recordedDialogs().size(), 2u);
    EXPECT_EQ(recordedDialogs()[0].kind, DialogKind::SaveFile);
    EXPECT_EQ(recordedDialogs()[1].kind, DialogKind::OpenFile);
}

TEST_F(ViewerPanels, APanelTheParameterFileShowsAtStartComesUpFilled)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1020);
    command(1021);
    closeViewer();  // the job's parameter file keeps which panels were shown
    ASSERT_TRUE(start("hill.ut1"));
    settle();
    ASSERT_TRUE(panelVisible(panel(ViewerPanel::LightSource)));
    EXPECT_EQ(field(ViewerPanel::LightSource, 102), "-60.000");
    ASSERT_TRUE(panelVisible(panel(ViewerPanel::Layers)));
    EXPECT_EQ(field(ViewerPanel::Layers, 120), numberFieldText(v->settings.gspace));
    EXPECT_FALSE(panelVisible(panel(ViewerPanel::Driving)));
}

TEST_F(ViewerPanels, FurnitureOffInTheLayersPanelBuildsTheViewTrianglesAgain)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1021);
    ASSERT_TRUE(v->settings.show.Furniture);
    int triangles = v->store.nViewTriangles;
    Surface first;
    ASSERT_TRUE(grabWindow(v->mainWindow, first));
    checkControl(panel(ViewerPanel::Layers), 112, false);
    click(ViewerPanel::Layers, 1);
    EXPECT_FALSE(v->settings.show.Furniture);
    EXPECT_FALSE(v->panels.layersShown);
    // without furniture objects the model's own triangles remain, coloured as before
    EXPECT_EQ(v->store.nViewTriangles, triangles);
    Surface shot;
    ASSERT_TRUE(grabWindow(v->mainWindow, shot));
    EXPECT_EQ(shot.pixels, first.pixels);
}
