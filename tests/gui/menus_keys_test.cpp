// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's English menu on a window, check marks and greying, the popup callback, and
// keys through the accelerator tables and the loop's routing.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "platform/gui/panels.h"
#include "platform/gui/window.h"

namespace {

// Opens a window with the English viewer menu and logs what reaches it, so tests can compare whole
// sequences of commands, popups, keys and characters. The callbacks hold a reference to the
// Viewer, which therefore has to stay in place while its window lives. Menus and accelerator
// tables are looked up in the loaded module's resources, so the module is loaded first and freed
// last. Tests needing other behaviour swap in their own callbacks, and from then on the logs no
// longer grow.
struct Viewer {
    LanguageModule module;
    TopWindow* window = nullptr;
    std::vector<int> commands;
    std::vector<int> opened;
    std::vector<KeyStroke> keys;
    std::vector<char32_t> chars;
};

// Returns void because the ASSERT macros of GoogleTest need it. The module comes first, since the
// menu is found in its resources, and the events run at the end so that the window is shown before
// a test goes on.
void openViewer(Viewer& v)
{
    std::string why;
    ASSERT_TRUE(loadTestModule("scenorw_eng.so", "Scenorw_Lan", v.module, why)) << why;
    WindowEvents ev;
    ev.command = [&v](int id) { v.commands.push_back(id); };
    ev.menuOpening = [&v](int position) { v.opened.push_back(position); };
    ev.keyDown = [&v](const KeyStroke& k) { v.keys.push_back(k); };
    ev.character = [&v](char32_t c) { v.chars.push_back(c); };
    v.window = createWindow("Scenor V2.10", nullptr, 640, 480, nullptr, WindowStyle{}, ev);
    setWindowMenu(v.window, findMenu(v.module.resources, "SCENORMENU"));
    showWindow(v.window, true);
    processEvents();
}

void closeViewer(Viewer& v)
{
    // The table in use was found in the module's resources, so key routing stops and the window
    // goes before the module is freed.
    setAccelerators(nullptr, nullptr);
    destroyWindow(v.window);
    freeModule(v.module);
}

}  // namespace

TEST(Menus, ViewerMenuStandsInThePositionsTheProgramUses)
{
    Viewer v;
    openViewer(v);
    ASSERT_TRUE(windowHasMenu(v.window));
    // Positions count from 0: 3 is the Fly popup, 4 the Stop Flight command and 5 the Language
    // popup, the numbers used with openMenuPopup below.
    const char* bar[] = {"&File", "&View", "&Move", "Fl&y", "&Stop Flight\tS", "Language", "&About"};
    ASSERT_EQ(menuBarCount(v.window), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menuBarText(v.window, i), bar[i]);
    }
    EXPECT_EQ(menuItemText(v.window, 1152), "&Open...\tO");
    EXPECT_TRUE(menuItemChecked(v.window, 1025));  // checked in the template
    EXPECT_FALSE(menuItemChecked(v.window, 1023));
    for (int id = 3000; id <= 3011; ++id) EXPECT_TRUE(hasMenuItem(v.window, id)) << id;

    // the program's state, not a click, sets the marks
    checkMenuItem(v.window, 3002, true);
    EXPECT_TRUE(chooseMenuItem(v.window, 3002));
    EXPECT_TRUE(menuItemChecked(v.window, 3002));
    // Choosing a marked item must not clear its mark, as a self-toggling check item would.
    EXPECT_TRUE(chooseMenuItem(v.window, 1025));
    EXPECT_TRUE(menuItemChecked(v.window, 1025));
    checkMenuItem(v.window, 1025, false);
    EXPECT_FALSE(menuItemChecked(v.window, 1025));

    // a greyed item sends nothing; the top-level Stop Flight item can be greyed too
    enableMenuItem(v.window, 1136, false);
    enableMenuItem(v.window, 1155, false);
    EXPECT_FALSE(menuItemEnabled(v.window, 1136));
    EXPECT_FALSE(chooseMenuItem(v.window, 1136));
    EXPECT_FALSE(chooseMenuItem(v.window, 1155));
    enableMenuItem(v.window, 1136, true);
    EXPECT_TRUE(chooseMenuItem(v.window, 1136));
    // Three clicks went through; the two refused ones left no entry.
    EXPECT_EQ(v.commands, (std::vector<int>{3002, 1025, 1136}));

    openMenuPopup(v.window, 3);
    openMenuPopup(v.window, 5);
    openMenuPopup(v.window, 4);  // a command item, not a popup
    // Position 4 opens nothing, so the callback hears of 3 and 5 alone.
    EXPECT_EQ(v.opened, (std::vector<int>{3, 5}));
    closeViewer(v);
}

TEST(Menus, ReplacingTheMenuFromItsOwnCommandIsSafe)
{
    Viewer v;
    openViewer(v);
    const Menu* menu = findMenu(v.module.resources, "SCENORMENU");
    WindowEvents ev;
    int languageCommands = 0;
    ev.command = [&](int id) {
        if (id >= 3000 && id <= 3011) {
            ++languageCommands;
            // The menu replaced here holds the item whose command is still running, so that item
            // has to outlast the callback.
            setWindowMenu(v.window, menu);  // a language change installs the new module's menu
            // The mark is set after the swap because the new menu starts with the marks of its
            // template.
            checkMenuItem(v.window, id, true);
        }
    };
    // Replaces the whole set of callbacks, so v.commands stays empty and the local counter does
    // the counting.
    setWindowEvents(v.window, ev);
    EXPECT_TRUE(chooseMenuItem(v.window, 3005));
    processEvents();
    EXPECT_EQ(languageCommands, 1);
    EXPECT_TRUE(menuItemChecked(v.window, 3005));
    EXPECT_TRUE(chooseMenuItem(v.window, 3006));
    processEvents();
    EXPECT_TRUE(menuItemChecked(v.window, 3006));
    // The second change built the menu afresh, which dropped the mark on 3005 without an explicit
    // uncheck.
    EXPECT_FALSE(menuItemChecked(v.window, 3005));
    setWindowMenu(v.window, nullptr);
    EXPECT_FALSE(windowHasMenu(v.window));
    closeViewer(v);
}

TEST(Accelerators, ViewerTableIsCaseSensitiveWhereItSaysSo)
{
    LanguageModule m;
    std::string why;
    ASSERT_TRUE(loadTestModule("scenorw_eng.so", "Scenorw_Lan", m, why)) << why;
    const AcceleratorTable* t = findAccelerators(m.resources, "Scenor");
    ASSERT_NE(t, nullptr);
    // command is the expected result, with 0 for a key no entry takes. Letters match by character,
    // so s gives 1082 while S gives 0, and z and Z both give 1080. Escape and F1 carry no
    // character and match by virtual key, where an extra Ctrl spoils the match.
    struct Row {
        KeyStroke key;
        int command;
    } rows[] = {
        {{'S', U's', 0}, 1082},
        {{'S', U'S', AccelShift}, 0},
        {{'Z', U'z', 0}, 1080},
        {{'Z', U'Z', AccelShift}, 1080},
        {{'X', U'X', AccelShift}, 1082},
        {{0, U'<', AccelShift}, 1100},
        {{VkEscape, 0, 0}, 1154},
        {{VkF1, 0, 0}, 1171},
        {{VkF1, 0, AccelCtrl}, 0},
        {{'T', 20, AccelCtrl}, 0},  // Ctrl+T types a control character, not t
        {{'J', U'j', 0}, 0},
    };
    for (const Row& r : rows) {
        // The character is printed as a number because some rows hold control characters or none.
        SCOPED_TRACE(testing::Message() << "vk " << r.key.virtualKey << " char " << uint32_t(r.key.character));
        EXPECT_EQ(translateKey(*t, r.key), r.command);
    }
    freeModule(m);
}

TEST(Accelerators, PainterTableTakesZAndCtrlZ)
{
    LanguageModule m;
    std::string why;
    ASSERT_TRUE(loadTestModule("tramb_eng.so", "Tramb_Lan", m, why)) << why;  // a missing module is a fault, not a skip
    const AcceleratorTable* t = findAccelerators(m.resources, "TRAMB");
    ASSERT_NE(t, nullptr) << "tramb_eng holds no TRAMB table";
    EXPECT_EQ(translateKey(*t, {'Z', U'z', 0}), 219);
    EXPECT_EQ(translateKey(*t, {'Z', U'Z', AccelShift}), 219);
    // Ctrl+Z arrives as control character 26, Z being the 26th letter, and this table has an entry
    // for it.
    EXPECT_EQ(translateKey(*t, {'Z', 26, AccelCtrl}), 219);
    EXPECT_EQ(translateKey(*t, {'K', U'k', 0}), 244);
    EXPECT_EQ(translateKey(*t, {'K', U'K', AccelShift}), 0);  // upper-case K is the window's own key
    freeModule(m);
}

TEST(Accelerators, KeysGoToPanelsFirstThenTheTableThenTheWindow)
{
    Viewer v;
    openViewer(v);
    setAccelerators(findAccelerators(v.module.resources, "Scenor"), v.window);

    sendKeyToWindow(v.window, {'S', U's', 0});
    sendKeyToWindow(v.window, {'S', U'S', AccelShift});
    sendKeyToWindow(v.window, {VkEscape, 0, 0});
    sendKeyToWindow(v.window, {VkLeft, 0, 0});
    EXPECT_EQ(v.commands, (std::vector<int>{1082, 1154}));
    // the keys no entry takes reach the window: S as key and character, Left as key only
    ASSERT_EQ(v.keys.size(), 3u);
    EXPECT_EQ(v.keys[0].virtualKey, 'S');
    EXPECT_EQ(v.keys[2].virtualKey, VkLeft);
    // Left brings no character, and the small s was taken by the table as a command, so only the
    // capital S is logged.
    EXPECT_EQ(v.chars, (std::vector<char32_t>{U'S'}));

    // in a routed panel Escape is the panel's Cancel, not the table's Stop Flight
    std::vector<int> panelCommands;
    PanelEvents pe;
    pe.command = [&](int id, int) { panelCommands.push_back(id); };
    Panel* move = createPanel(*findDialog(v.module.resources, "Move"), v.window, pe);
    showPanel(move, true);
    processEvents();
    // Panels on this list see their keys before the accelerator table does.
    setRoutingPanels({move});
    // Cleared so that the checks below see commands caused by the panel's keys alone.
    v.commands.clear();
    sendKeyToPanel(move, VkEscape);
    sendKeyToPanel(move, 'S', U's');
    EXPECT_EQ(panelCommands, (std::vector<int>{IdCancel}));
    // The panel has no use for s, yet the key does not fall through to the table, where it would
    // give 1082.
    EXPECT_TRUE(v.commands.empty());

    // outside the routing list the table sees the panel's keys
    setRoutingPanels({});
    sendKeyToPanel(move, 'S', U's');
    EXPECT_EQ(v.commands, (std::vector<int>{1082}));
    // By now the routing list is empty, so it does not hold the panel as it goes; its owner window
    // is closed after it.
    destroyPanel(move);
    closeViewer(v);
}

TEST(Menus, ExitFromTheMenuMayDestroyTheWindowInsideItsCommand)
{
    Viewer v;
    openViewer(v);
    bool destroyed = false;
    WindowEvents ev;
    ev.command = [&](int id) {
        // Destroys the window while its own menu command is still being delivered, so the code
        // that called back must cope with the window being gone.
        if (id == 1040) destroyWindow(v.window);
    };
    ev.destroyed = [&] { destroyed = true; };
    setWindowEvents(v.window, ev);
    setAccelerators(findAccelerators(v.module.resources, "Scenor"), v.window);
    // Keeps the pointer for the calls made during and after the destruction.
    TopWindow* w = v.window;
    EXPECT_TRUE(chooseMenuItem(w, 1040));
    // Lets work put off until the event loop finish before the destroyed callback is checked.
    processEvents();
    EXPECT_TRUE(destroyed);
    sendKeyToWindow(w, {'Q', U'q', 0});  // a dead window takes nothing
    // closeViewer would destroy the window a second time, so its other two steps are done here.
    setAccelerators(nullptr, nullptr);
    freeModule(v.module);
}
