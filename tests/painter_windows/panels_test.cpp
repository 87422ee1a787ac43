// SPDX-License-Identifier: GPL-3.0-or-later
// The panels filled from the state record and read back by OK and Apply; the layer cells,
// tool slots and palette strip by mouse; docking; a language switch that destroys the old
// panels and makes the new ones at their places.
#include <QApplication>
#include <QWidget>

#include "lang/tramb_controls.h"
#include "panels_fixture.h"
#include "painter/painter_settings.h"
#include "painter_engine/layer_panel.h"
#include "platform/core/picture_file.h"
#include "platform/core/settings.h"
#include "platform/gui/accelerators.h"

namespace {

// Checks the panels in both directions: values put into the PainterState must appear in the
// controls, and typed or clicked input must reach the state when a button is pressed. Each test
// begins with the fixture's panels built but hidden, raises the ones it needs with show(), acts on
// them by control number or pixel position, and then inspects p. Drawing is checked by grabbing a
// panel and comparing pixels with layer colours. The helper here counts top-level Qt widgets for
// the language test; it delivers pending DeferredDelete events first, because a widget handed to
// deleteLater would otherwise still be counted.
int topLevelWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(QApplication::topLevelWidgets().size());
}

}  // namespace

TEST_F(PainterWindows, EveryPanelOfTheEnglishModuleExistsHiddenWithItsFlagCleared)
{
    for (int i = 0; i < PANEL_COUNT; ++i) {
        SCOPED_TRACE(panelTemplateName(PanelId(i)));
        // Fatal on purpose: the checks below hand this pointer to functions that read the panel.
        ASSERT_NE(panel(PanelId(i)), nullptr);
        EXPECT_EQ(panelName(panel(PanelId(i))), panelTemplateName(PanelId(i)));
        EXPECT_FALSE(panelVisible(panel(PanelId(i))));
        EXPECT_FALSE(p.panelShown[i]);
    }
    ASSERT_NE(p.smallPlanWindow, nullptr);
    EXPECT_FALSE(windowVisible(p.smallPlanWindow));
    EXPECT_EQ(windowTitle(p.pointerInfoWindow), "Corvanis: Pointer Info");
}

TEST_F(PainterWindows, SelectColourShowsTheStateAndApplyReadsTypedLayers)
{
    LayerPalette& palette = p.engine.palette;
    palette.currentLayer = 12;
    palette.frozen[3] = palette.frozen[4] = true;
    palette.hidden[4] = true;
    p.engine.tools.toolMode = TOOL_FLOOD;
    p.regions.layers[12].name = "gravel pit";
    show(PANEL_SELECT_COLOUR);
    Panel* s = panel(PANEL_SELECT_COLOUR);
    EXPECT_EQ(controlText(s, 130), "12");
    EXPECT_EQ(controlText(s, 146), "gravel pit");
    EXPECT_EQ(controlText(s, 129), "Flood");
    EXPECT_EQ(controlText(s, 141), "254 : 255");
    EXPECT_EQ(controlText(s, 144), "2 : 1");

    struct Case {
        const char* typed;
        int layer;
    } cases[] = {{"17", 17}, {"255", 255}, {"0", 0}};  // numbers outside the table: the next test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.settings.parametersChanged = false;
        ASSERT_TRUE(typeIntoControl(s, 130, c.typed));
        ASSERT_TRUE(clickControl(s, 121));
        EXPECT_EQ(palette.currentLayer, c.layer);
        EXPECT_TRUE(p.settings.parametersChanged);
        // Apply refreshes the panel from the state, so the field shows what was taken
        EXPECT_EQ(controlText(s, 130), std::to_string(c.layer));
        EXPECT_EQ(p.engine.tools.slotLayer[p.engine.tools.selectedSlot], c.layer);
    }
}

TEST_F(PainterWindows, SelectColourNameIsKeptForTheLayerFileAndOkHides)
{
    show(PANEL_SELECT_COLOUR);
    Panel* s = panel(PANEL_SELECT_COLOUR);
    // Number and name are entered together, and the name must go to the layer just typed, 40, not
    // to the one that was current when the panel opened.
    typeIntoControl(s, 130, "40");
    typeIntoControl(s, 146, "north bank");
    // Cleared after the typing, so it is the OK click that has to set it.
    p.settings.layerNamesChanged = false;
    ASSERT_TRUE(clickControl(s, 120));
    EXPECT_EQ(p.regions.layers[40].name, "north bank");
    EXPECT_TRUE(p.settings.layerNamesChanged);
    EXPECT_FALSE(p.panelShown[PANEL_SELECT_COLOUR]);
    EXPECT_FALSE(panelVisible(s));
}

// 300 used to rename layer 0 (or the layer last shown) with the name in the panel
TEST_F(PainterWindows, SelectColourRefusesALayerOutsideTheTable)
{
    show(PANEL_SELECT_COLOUR);
    Panel* s = panel(PANEL_SELECT_COLOUR);
    for (const char* typed : {"300", "-1", "x"}) {
        SCOPED_TRACE(typed);
        p.engine.palette.currentLayer = 7;
        refreshSelectColour(p);
        std::vector<std::string> names;
        for (const LayerRegion& g : p.regions.layers) names.push_back(g.name);
        typeIntoControl(s, 130, typed);
        typeIntoControl(s, 146, "shown before");
        p.settings.layerNamesChanged = false;
        clearRecordedMessages();
        for (int button : {121, 120}) ASSERT_TRUE(clickControl(s, button));  // Apply, OK
        for (int L = 0; L < 256; ++L) EXPECT_EQ(p.regions.layers[L].name, names[size_t(L)]) << L;
        EXPECT_FALSE(p.settings.layerNamesChanged);
        EXPECT_EQ(p.engine.palette.currentLayer, 7);
        EXPECT_EQ(recordedMessages().size(), 2u);
        EXPECT_TRUE(p.panelShown[PANEL_SELECT_COLOUR]);  // OK refused stays open
    }
}

TEST_F(PainterWindows, SelectColourToolButtonsAndLayerSteps)
{
    show(PANEL_SELECT_COLOUR);
    Panel* s = panel(PANEL_SELECT_COLOUR);
    // Each button must change the tool mode in the state and the tool name shown in control 129.
    struct Case {
        int button, tool;
        const char* name;
    } cases[] = {{124, TOOL_PAINT, "Paint"}, {125, TOOL_BRUSH, "Brush"}, {126, TOOL_FLOOD, "Flood"}, {123, TOOL_PICK, "Pick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clickControl(s, c.button));
        EXPECT_EQ(p.engine.tools.toolMode, c.tool);
        EXPECT_EQ(controlText(s, 129), c.name);
    }
    // the next and previous buttons never leave the table: past either end is layer 0
    p.engine.palette.currentLayer = 254;
    // The step starts from the state, not from the text field, which has not been refreshed since
    // 254 was set. Next goes 254, 255, 0; previous from 0 stays at 0 and does not wrap round to
    // 255.
    clickControl(s, 127);
    EXPECT_EQ(p.engine.palette.currentLayer, 255);
    EXPECT_EQ(controlText(s, 130), "255");
    clickControl(s, 127);
    EXPECT_EQ(p.engine.palette.currentLayer, 0);
    clickControl(s, 128);
    EXPECT_EQ(p.engine.palette.currentLayer, 0);
    p.engine.palette.currentLayer = 9;
    clickControl(s, 128);
    EXPECT_EQ(p.engine.palette.currentLayer, 8);
}

TEST_F(PainterWindows, SelectColourCurrentLayerBoxFreezesAndThaws)
{
    show(PANEL_SELECT_COLOUR);
    Panel* s = panel(PANEL_SELECT_COLOUR);
    p.engine.palette.currentLayer = 8;
    // The current layer was written straight into the palette, so the panel has to be refreshed
    // before its box is used.
    refreshSelectColour(p);
    clickPanelAt(s, MouseButton::Right, 70, 260);
    EXPECT_TRUE(p.engine.palette.frozen[8]);
    EXPECT_EQ(controlText(s, 144), "1 : 0");
    // Hidden is set as well, to show that one left click clears both flags, while the right click
    // above set just the frozen one.
    p.engine.palette.hidden[8] = true;
    clickPanelAt(s, MouseButton::Left, 70, 260);
    EXPECT_FALSE(p.engine.palette.frozen[8]);
    EXPECT_FALSE(p.engine.palette.hidden[8]);
    // a layer cell selects its layer
    const PanelCell& cell = layerPanelCells()[5];
    // The cell must carry a layer before its number can be compared with the current layer.
    ASSERT_GE(cell.layer, 0);
    // Three pixels in from the corner keeps the click clear of the cell's edge.
    clickPanelAt(s, MouseButton::Left, cell.left + 3, cell.top + 3);
    EXPECT_EQ(p.engine.palette.currentLayer, cell.layer);
    EXPECT_EQ(controlText(s, 130), std::to_string(cell.layer));
}

TEST_F(PainterWindows, ViewingShowsTheOptionsAndApplyReadsThemBack)
{
    DisplayOptions& o = p.engine.view.options;
    o.shading = false;
    o.ridges = true;
    o.overviewFollowsRotation = false;
    o.triangleNumbers = true;
    o.layerNumbers = true;  // wins: the panel shows only layer numbers
    p.engine.palette.currentLayer = 33;
    show(PANEL_VIEWING);
    Panel* v = panel(PANEL_VIEWING);
    EXPECT_EQ(controlText(v, 156), "33");
    EXPECT_FALSE(controlChecked(v, 150));
    EXPECT_TRUE(controlChecked(v, 167));
    EXPECT_FALSE(controlChecked(v, 174));
    EXPECT_FALSE(controlChecked(v, 151));
    EXPECT_TRUE(controlChecked(v, 155));
    EXPECT_FALSE(controlChecked(v, 162));
    // Showing the panel settles the conflict in the state itself, not just in the tick boxes.
    EXPECT_FALSE(o.triangleNumbers);

    // typed and ticked values count only once Apply reads them
    checkControl(v, 150, true);
    checkControl(v, 166, true);
    checkControl(v, 167, false);
    // Box 155 was ticked when the panel opened and is not touched here; ticking 162 is what makes
    // Apply turn layer numbers off.
    checkControl(v, 162, true);
    // Out of range, so Apply selects layer 0, the same rule as in the Select Colour panel.
    typeIntoControl(v, 156, "300");
    EXPECT_FALSE(o.shading);
    p.settings.parametersChanged = false;
    ASSERT_TRUE(clickControl(v, 101));
    EXPECT_TRUE(o.shading);
    EXPECT_TRUE(o.streams);
    EXPECT_FALSE(o.ridges);
    EXPECT_TRUE(o.catchment);  // streams are drawn from the catchment
    EXPECT_FALSE(o.triangleNumbers);
    EXPECT_FALSE(o.layerNumbers);
    EXPECT_EQ(p.engine.palette.currentLayer, 0);
    EXPECT_TRUE(p.settings.parametersChanged);
    EXPECT_TRUE(panelVisible(v));

    // triangle numbers then layer numbers: only layer numbers stay on
    checkControl(v, 151, true);
    clickControl(v, 101);
    EXPECT_TRUE(o.triangleNumbers);
    checkControl(v, 155, true);
    clickControl(v, 100);
    EXPECT_TRUE(o.layerNumbers);
    EXPECT_FALSE(o.triangleNumbers);
    EXPECT_FALSE(p.panelShown[PANEL_VIEWING]);
    // OK clears the settings flag too. refreshPanels shows panels from these flags, so a flag left
    // set would bring the panel back.
    EXPECT_FALSE(p.settings.panels.view);
}

TEST_F(PainterWindows, FloatToolButtonsSlotsAndOops)
{
    const int barTop[] = {10, 36, 62, 88, 114, 140};
    show(PANEL_FLOAT_TOOL);
    Panel* t = panel(PANEL_FLOAT_TOOL);
    struct Case {
        int button, tool;
    } cases[] = {{312, TOOL_PAINT}, {313, TOOL_BRUSH}, {314, TOOL_FLOOD}, {324, TOOL_FREEZE}, {323, TOOL_HIDE}, {311, TOOL_PICK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(clickControl(t, c.button));
        EXPECT_EQ(p.engine.tools.toolMode, c.tool);
        // the bar beside the active tool's button, in the selected slot's colour
        updatePanelNow(t);
        Surface picture;
        ASSERT_TRUE(grabPanel(t, picture));
        Colour slot = layerColourRef(p.engine.palette, p.engine.tools.slotLayer[p.engine.tools.selectedSlot]);
        for (int mode = 0; mode <= TOOL_HIDE; ++mode)
            EXPECT_EQ((pixelAt(picture, 4, barTop[mode] + 10) & 0xFFFFFF) == slot, mode == c.tool) << mode;
    }
    // the bars and slots are drawn at fixed pixels: the layout's rows must put each bar beside its
    // button and every slot between the Hide and Oops buttons (rows one pixel short hid the last slots)
    const int buttons[] = {FLOAT_PICK, FLOAT_PAINT, FLOAT_BRUSH, FLOAT_FLOOD, FLOAT_FREEZE, FLOAT_HIDE};
    for (int mode = 0; mode <= TOOL_HIDE; ++mode) {
        WindowRect b;
        ASSERT_TRUE(controlRect(t, buttons[mode], b));
        EXPECT_TRUE(b.top - 1 <= barTop[mode] && barTop[mode] + 22 <= b.bottom + 1) << mode << " at " << b.top << "-" << b.bottom;
    }
    WindowRect hide, oops;
    ASSERT_TRUE(controlRect(t, FLOAT_HIDE, hide));
    ASSERT_TRUE(controlRect(t, FLOAT_OOPS, oops));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 64; ++x)
            if (floatToolSlotAt(x, y) >= 0) ASSERT_TRUE(y >= hide.bottom && y < oops.top) << x << "," << y;

    // slot 3 (33, 192, 20 x 22, edges included): its layer becomes current
    struct Hit {
        int x, y, slot;
    } hits[] = {{33, 192, 3}, {53, 214, 3}, {10, 166, 0}, {32, 170, -1}, {54, 200, -1}, {40, 190, -1}, {20, 250, 6}};
    for (const Hit& h : hits) EXPECT_EQ(floatToolSlotAt(h.x, h.y), h.slot) << h.x << "," << h.y;

    PainterTools& tools = p.engine.tools;
    int layer3 = tools.slotLayer[3];
    clickPanelAt(t, MouseButton::Left, 40, 200);
    EXPECT_EQ(tools.selectedSlot, 3);
    EXPECT_EQ(p.engine.palette.currentLayer, layer3);
    // a right click freezes the slot's layer, the selection stays
    int layer5 = tools.slotLayer[5];
    clickPanelAt(t, MouseButton::Right, 40, 225);
    EXPECT_TRUE(p.engine.palette.frozen[layer5]);
    EXPECT_EQ(tools.selectedSlot, 3);
    // Oops goes back to the slot chosen before
    clickPanelAt(t, MouseButton::Left, 15, 170);
    EXPECT_EQ(tools.selectedSlot, 0);
    ASSERT_TRUE(clickControl(t, 321));
    EXPECT_EQ(tools.selectedSlot, 3);
    EXPECT_EQ(p.engine.palette.currentLayer, layer3);

    ASSERT_TRUE(clickControl(t, 315));
    EXPECT_FALSE(p.panelShown[PANEL_FLOAT_TOOL]);
    EXPECT_FALSE(panelVisible(t));
}

TEST_F(PainterWindows, PaletteStripCellsAndClicks)
{
    // Cells are 12 pixels apart and numbered differently in each block. Layers 0 to 47 run along
    // two rows of 24: x = 279 is column 23, so the second row gives 24 + 23 = 47. Layers 48 to 63
    // run down the columns in pairs: x = 381 is column 7, giving 48 + 14 + 1 = 63. From x = 399
    // the number is 64 + 30 per column + 15 for the second row: (459, 15) gives 64 + 150 + 15 =
    // 229.
    struct Hit {
        int x, y, layer;
    } hits[] = {
        {3, 3, 0},     {13, 13, 0},  {2, 3, -1},   {15, 3, 1},    {3, 15, 24},  {279, 15, 47},
        {297, 3, 48},  {297, 15, 49}, {381, 15, 63}, {399, 3, 64}, {411, 3, 94},  {459, 15, 229},
        {471, 3, -1},  {3, 27, -1},
    };
    for (const Hit& h : hits) EXPECT_EQ(paletteStripCellAt(h.x, h.y), h.layer) << h.x << "," << h.y;

    show(PANEL_PALETTE_STRIP);
    Panel* s = panel(PANEL_PALETTE_STRIP);
    p.engine.palette.currentLayer = 30;
    // a right click on layer 5 freezes it and leaves the current layer
    clickPanelAt(s, MouseButton::Right, 2 + 12 * 5 + 4, 6);
    EXPECT_TRUE(p.engine.palette.frozen[5]);
    EXPECT_EQ(p.engine.palette.currentLayer, 30);
    // First column of the last block, second row: 64 + 15 = 79.
    clickPanelAt(s, MouseButton::Left, 399 + 4, 18);
    EXPECT_EQ(p.engine.palette.currentLayer, 79);

    // cells show their layers' colours inside a black frame one pixel outside the cell
    Surface picture;
    ASSERT_TRUE(grabPanel(s, picture));
    // Colour samples lie four pixels right of and below the hit positions used above, for example
    // (463, 19) for layer 229. The two frame samples are on either side of layer 0, at x = 1 and x
    // = 12.
    struct Sample {
        int x, y, layer;  // -1: the black frame
    } samples[] = {{7, 7, 0}, {19, 7, 1}, {7, 19, 24}, {283, 19, 47}, {301, 7, 48}, {301, 19, 49},
                   {385, 19, 63}, {403, 7, 64}, {415, 7, 94}, {463, 19, 229}, {1, 7, -1}, {12, 7, -1}};
    for (const Sample& c : samples)
        EXPECT_EQ(pixelAt(picture, c.x, c.y) & 0xFFFFFF, c.layer < 0 ? 0 : layerColourRef(p.engine.palette, c.layer))
            << c.x << "," << c.y;
}

// Letters typed into a panel's field are text, never the key table's commands (z undoing the
// last paint, n stepping the layer, x switching the tool), and Alt with a letter types nothing.
TEST_F(PainterWindows, KeysTypedIntoAPanelFieldStayInTheField)
{
    std::vector<int> commands;
    WindowEvents ev;
    ev.command = [&](int id) { commands.push_back(id); };
    setWindowEvents(p.mainWindow, ev);
    setAccelerators(findAccelerators(p.language.module.resources, "TRAMB"), p.mainWindow);
    struct Field {
        PanelId panel;
        int id;
    } fields[] = {{PANEL_LAYER_NAMES, 821}, {PANEL_SELECT_COLOUR, 146}, {PANEL_SELECT_COLOUR, 130}};
    const std::string typed = "Wet zone dkvx";
    for (const Field& f : fields) {
        SCOPED_TRACE(f.id);
        show(f.panel);
        Panel* panel = this->panel(f.panel);
        setControlText(panel, f.id, "");
        focusControl(panel, f.id);
        processEvents();
        // every letter of the key table, and Alt+Q, which would end the program as Q does
        for (char c : typed + "nrsuwyzDNRSUVWXYZ") sendKeyToPanel(panel, 0, char32_t(c));
        sendKeyToPanel(panel, 'Q', U'q', AccelAlt);
        processEvents();
        std::string want = f.id == 130 ? "" : typed + "nrsuwyzDNRSUVWXYZ";  // the layer field takes digits only
        EXPECT_EQ(controlText(panel, f.id), want);
    }
    EXPECT_TRUE(commands.empty());
    setAccelerators(nullptr, nullptr);
}

TEST_F(PainterWindows, DockedPanelsFollowTheMainWindow)
{
    for (PanelId id : {PANEL_FLOAT_TOOL, PANEL_PALETTE_STRIP, PANEL_SELECT_COLOUR, PANEL_VIEWING})
        setPanelShown(p, id, true);
    setPointerInfoShown(p, true);
    // a panel that is not docked keeps its place
    show(PANEL_LAYER_NAMES);
    setPanelRect(panel(PANEL_LAYER_NAMES), {900, 40, 1100, 300});
    for (int left : {100, 260}) {
        SCOPED_TRACE(left);
        // small enough that the test screen has room beside it for every docked panel
        setWindowPlacement(p.mainWindow, {left, 80, left + 460, 80 + 420});
        processEvents();
        placePanels(p);
        processEvents();
        WindowRect M = windowRect(p.mainWindow);
        int cw, ch;
        clientSize(p.mainWindow, cw, ch);
        int H = M.height() - ch;
        WindowRect tool = panelRect(panel(PANEL_FLOAT_TOOL)), strip = panelRect(panel(PANEL_PALETTE_STRIP));
        WindowRect select = panelRect(panel(PANEL_SELECT_COLOUR)), view = panelRect(panel(PANEL_VIEWING));
        WindowRect info = windowRect(p.pointerInfoWindow);
        // each where the formula puts it, unless that lies on an earlier one: then beside them
        std::vector<WindowRect> earlier;
        auto expectDocked = [&](const char* what, const WindowRect& got, int left, int top) {
            SCOPED_TRACE(what);
            WindowRect formula{left, top, left + got.width(), top + got.height()};
            bool meets = false;
            for (const WindowRect& e : earlier) meets = meets || rectsMeet(formula, e);
            if (!meets) {
                EXPECT_EQ(got.left, left);
                EXPECT_EQ(got.top, top);
            }
            for (const WindowRect& e : earlier) EXPECT_FALSE(rectsMeet(got, e));
            if (meets) EXPECT_TRUE(rectInside(got, screenRect()));
            earlier.push_back(got);
        };
        expectDocked("tool", tool, M.right - tool.width() - 1, M.top + H - 2);
        expectDocked("strip", strip, M.left, M.bottom - 26);
        EXPECT_EQ(strip.width(), 470);
        EXPECT_EQ(strip.height(), 26);
        expectDocked("select", select, M.left, M.bottom - 26 - select.height());
        expectDocked("info", info, M.right - info.width() - 2, M.bottom - info.height() - 2);
        expectDocked("view", view, M.right - view.width() - tool.width(), M.bottom - info.height() - view.height());
        EXPECT_EQ(panelRect(panel(PANEL_LAYER_NAMES)).left, 900);
        for (PanelId id : {PANEL_FLOAT_TOOL, PANEL_PALETTE_STRIP, PANEL_SELECT_COLOUR, PANEL_VIEWING, PANEL_LAYER_NAMES})
            EXPECT_TRUE(panelVisible(panel(id))) << panelTemplateName(id);
        EXPECT_TRUE(windowVisible(p.pointerInfoWindow));
    }
}

TEST_F(PainterWindows, LanguageSwitchDestroysThePanelsAndRemakesThemAtTheirPlaces)
{
    PainterLanguageHooks hooks;
    hooks.saveWindowPositions = [this] { savePanelPositions(p); };
    hooks.createPanels = [this] { createPanels(p); };
    hooks.endMenuSwap = [this] {
        restorePanelFlags(p);
        showPanels(p, true);
    };
    p.language.hooks = hooks;

    show(PANEL_LAYER_NAMES);
    show(PANEL_VIEWING);
    setPanelRect(panel(PANEL_LAYER_NAMES), {700, 50, 1000, 400});
    processEvents();
    WindowRect before = panelRect(panel(PANEL_LAYER_NAMES));
    int widgets = topLevelWidgets();

    for (int language : {5, 3, 5}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(switchLanguage(p.language, language));
        processEvents();
        // as many windows as before: the old panels are gone, not hidden
        EXPECT_EQ(topLevelWidgets(), widgets);
        EXPECT_TRUE(p.panelShown[PANEL_LAYER_NAMES]);
        EXPECT_TRUE(p.panelShown[PANEL_VIEWING]);
        EXPECT_TRUE(panelVisible(panel(PANEL_LAYER_NAMES)));
        EXPECT_TRUE(panelVisible(panel(PANEL_VIEWING)));
        WindowRect now = panelRect(panel(PANEL_LAYER_NAMES));
        EXPECT_EQ(now.left, before.left);
        EXPECT_EQ(now.top, before.top);
        EXPECT_EQ(now.width(), before.width());
    }
    EXPECT_EQ(panelTitle(panel(PANEL_VIEWING)), findDialog(p.language.module.resources, "Viewing")->caption);
    EXPECT_NE(panelTitle(panel(PANEL_VIEWING)), "Viewing Options");
    // the place was stored in the settings as the switch went
    PanelRect stored;
    ASSERT_TRUE(readWindowPosition("LayerNamesPos", stored));
    EXPECT_EQ(stored.left, before.left);
    p.language.hooks = {};
}

TEST_F(PainterWindows, RefreshPanelsTakesTheFileFlagsAndStartsTheDisplayOptionsAgain)
{
    // Four flags are set; the depth panel's is left alone and serves as the counterexample that
    // must stay hidden.
    p.settings.panels.view = true;
    p.settings.panels.layerNames = true;
    p.settings.panels.plan = true;
    p.settings.panels.info = true;
    p.engine.view.options.shading = false;
    p.engine.view.options.ridges = true;
    p.engine.tools.toolMode = TOOL_FLOOD;
    // Differs from the default on purpose: refreshPanels must put slot 2 back to layer 8, just as
    // it returns the tool to Pick and the display options to their starting values.
    p.engine.tools.slotLayer[2] = 99;
    refreshPanels(p);
    processEvents();
    EXPECT_TRUE(p.engine.view.options.shading);
    EXPECT_FALSE(p.engine.view.options.ridges);
    EXPECT_EQ(p.engine.tools.toolMode, TOOL_PICK);
    EXPECT_EQ(p.engine.tools.slotLayer[2], 8);
    EXPECT_TRUE(p.panelShown[PANEL_VIEWING]);
    EXPECT_TRUE(panelVisible(panel(PANEL_VIEWING)));
    EXPECT_TRUE(panelVisible(panel(PANEL_LAYER_NAMES)));
    EXPECT_TRUE(windowVisible(p.pointerInfoWindow));
    EXPECT_FALSE(panelVisible(panel(PANEL_DEPTH_CTL)));
    EXPECT_TRUE(p.smallPlanShown);
    EXPECT_TRUE(windowVisible(p.smallPlanWindow));
}

TEST_F(PainterWindows, PanelsOpenAtThePlacesTheSettingsHold)
{
    // Stored as left, top, right, bottom, so the size comes out as 760 - 300 = 460 by 610 - 200 =
    // 410.
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kPainterKey, "DepthCtlPos", "300,200,760,610"));
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, kPainterKey, "AreaTablePos", "40,40,45,45"));  // too small
    removeSetting(SettingsRoot::CurrentUser, kPainterKey, "LegendPos");
    clearRecordedMessages();
    // Panels are made a second time, now reading the edited settings. Exactly one message is
    // expected because the fixture's first run left the other places stored; just the removed
    // Legend value is missing.
    createPanels(p);
    // a missing value is reported with "no values"; a small one is kept quiet and not used
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "values in registry changed < no values > keep going");
    show(PANEL_DEPTH_CTL);
    show(PANEL_AREA_TABLE);
    WindowRect r = panelRect(panel(PANEL_DEPTH_CTL));
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.width(), 460);
    EXPECT_EQ(r.height(), 410);
    EXPECT_NE(panelRect(panel(PANEL_AREA_TABLE)).left, 40);
    // shown panels' places go back to the settings
    setPanelRect(panel(PANEL_DEPTH_CTL), {320, 210, 780, 620});
    savePanelPositions(p);
    PanelRect stored;
    ASSERT_TRUE(readWindowPosition("DepthCtlPos", stored));
    EXPECT_EQ(stored.left, 320);
    EXPECT_EQ(stored.right, 780);
}
