// SPDX-License-Identifier: GPL-3.0-or-later
// Panels from dialog templates: every viewer template of the English module opens and its
// buttons send their ids; controls by id; dialog units; the panel's own painting.
#include <gtest/gtest.h>

#include <set>

#include "gui_fixture.h"
#include "platform/gui/loop.h"
#include "platform/gui/panels.h"
#include "platform/gui/window.h"

namespace {

// Drives dialog panels and compares what comes back through the PanelEvents callbacks with lists
// built in the test. Templates come from a loaded language module or from smallTemplate; clicks,
// keys and text then go in, and the handlers append ids and codes to local vectors. Those handlers
// hold the vectors by reference, so a panel has to be gone before they leave scope. Where an owner
// window and a module are used, the panel goes first, then the window, then the module. The tests
// of dialog units and of label fit need no panel at all.
struct Sent {
    int id, code;
    // EXPECT_EQ on two vectors of Sent compares them element by element with this, so a wrong
    // order fails as surely as a wrong id.
    bool operator==(const Sent& o) const { return id == o.id && code == o.code; }
};

}  // namespace

TEST(Panels, EveryViewerTemplateOpensAndItsButtonsSendTheirIds)
{
    LanguageModule m;
    std::string why;
    ASSERT_TRUE(loadTestModule("scenorw_eng.so", "Scenorw_Lan", m, why)) << why;
    TopWindow* main = createWindow("Scenor", nullptr, 640, 480, nullptr, WindowStyle{}, {});
    showWindow(main, true);
    const char* names[] = {"Move", "Parameters", "Layers", "LightSource", "Driving", "Printer", "Legend", "Furniture"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const DialogTemplate* t = findDialog(m.resources, name);
        ASSERT_NE(t, nullptr);
        std::vector<Sent> sent;
        PanelEvents ev;
        ev.command = [&](int id, int code) {
            // Other notifications are dropped here, so a control that also reports something
            // besides a click does not upset the comparison with the expected list.
            if (code == NotifyClicked) sent.push_back({id, code});
        };
        Panel* p = createPanel(*t, main, ev);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(panelVisible(p));  // created hidden
        showPanel(p, true);
        processEvents();
        EXPECT_TRUE(panelVisible(p));
        EXPECT_EQ(panelTitle(p), t->caption);

        int cw, ch;
        panelClientSize(p, cw, ch);
        // The template's rectangle measures the client area, so title bar and border have to be
        // added outside it.
        WindowRect size = dialogUnitsToPixels(t->font, t->rect);
        EXPECT_EQ(cw, size.width());
        EXPECT_EQ(ch, size.height());

        std::vector<Sent> expected;
        std::set<int> seen;
        for (const DialogControl& c : t->controls) {
            // By Windows convention a label that nobody addresses has id -1, so a negative id is
            // not looked up.
            if (c.id < 0) continue;
            WindowRect r;
            EXPECT_TRUE(controlRect(p, c.id, r)) << c.id;
            // A repeated id is clicked once at most: push buttons 5, 5 and 6 give an expected list
            // of 5 and 6. The first control with an id decides, so a button that follows a label
            // of the same id gets no click.
            if (!seen.insert(c.id).second) continue;
            if (c.kind != ControlKind::PushButton && c.kind != ControlKind::DefaultPushButton) continue;
            EXPECT_TRUE(clickControl(p, c.id)) << c.id;
            expected.push_back({c.id, NotifyClicked});
        }
        // Without this a template with no buttons would pass, because two empty lists are equal.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(sent, expected);
        // The callback refers to the vector of this pass of the loop, so the panel must not
        // outlive the pass.
        destroyPanel(p);
    }
    destroyWindow(main);
    freeModule(m);
}

TEST(Panels, MovePanelButtonsArriveAsTheirIds)
{
    LanguageModule m;
    std::string why;
    ASSERT_TRUE(loadTestModule("scenorw_eng.so", "Scenorw_Lan", m, why)) << why;
    TopWindow* main = createWindow("Scenor", nullptr, 640, 480, nullptr, WindowStyle{}, {});
    std::vector<int> ids;
    PanelEvents ev;
    ev.command = [&](int id, int) { ids.push_back(id); };
    Panel* p = createPanel(*findDialog(m.resources, "Move"), main, ev);
    const int buttons[] = {501, 502, 503, 504, 505, 506, 221, 222, 188, 189};
    // The panel has not been shown, so a click by id has to work on a hidden panel too.
    for (int id : buttons) EXPECT_TRUE(clickControl(p, id)) << id;
    EXPECT_EQ(ids, std::vector<int>(std::begin(buttons), std::end(buttons)));
    destroyPanel(p);
    destroyWindow(main);
    freeModule(m);
}

TEST(Panels, ControlsBySetAndGet)
{
    std::vector<Sent> sent;
    PanelEvents ev;
    ev.command = [&](int id, int code) { sent.push_back({id, code}); };
    Panel* p = createPanel(smallTemplate(), nullptr, ev);
    showPanel(p, true);
    processEvents();

    // numbers read as the dialog manager reads them
    struct Row {
        const char* text;
        long value;
        bool ok;
    } rows[] = {
        {"42", 42, true}, {"  -7", -7, true}, {"12abc", 12, true}, {"+5", 5, true},
        {"", 0, false}, {"abc", 0, false}, {"-", 0, false}, {"99999999999", 0, false},
        {"2147483647", 2147483647, true}, {"-2147483648", -2147483648L, true},
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "12abc" gives 12. Text without digits, or a number outside 32 bits such as
    // 99999999999, gives 0 and clears ok; the two limits themselves still pass.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        setControlText(p, 30, r.text);
        // Starting from the opposite of the expected answer makes the check fail if controlInt
        // leaves ok unwritten.
        bool ok = !r.ok;
        EXPECT_EQ(controlInt(p, 30, &ok), r.value);
        EXPECT_EQ(ok, r.ok);
    }
    setControlInt(p, 30, -1234);
    EXPECT_EQ(controlText(p, 30), "-1234");
    // The limit counts the characters returned, with none set aside for a terminator: 3 keeps
    // "-12" of "-1234".
    EXPECT_EQ(controlText(p, 30, 3), "-12");
    setControlText(p, 30, "\xc3\xa4nderung \xe4\xb8\xad");  // UTF-8 stays intact
    EXPECT_EQ(controlText(p, 30), "\xc3\xa4nderung \xe4\xb8\xad");

    // setting a field's text notifies like typing does
    sent.clear();
    EXPECT_TRUE(typeIntoControl(p, 30, "1"));
    EXPECT_EQ(sent, (std::vector<Sent>{{30, NotifyChange}}));
    EXPECT_FALSE(typeIntoControl(p, 31, "x"));  // read-only
    EXPECT_EQ(controlText(p, 31), "fixed");

    // radio groups end where the next group starts; a program may clear them all
    clickControl(p, 11);
    EXPECT_TRUE(controlChecked(p, 11));
    // 11 and 12 share a group while 13 belongs to the next, so this click leaves 11 checked and
    // the later click on 12 clears it.
    clickControl(p, 13);
    EXPECT_TRUE(controlChecked(p, 11));
    EXPECT_TRUE(controlChecked(p, 13));
    clickControl(p, 12);
    EXPECT_FALSE(controlChecked(p, 11));
    EXPECT_TRUE(controlChecked(p, 12));
    checkControl(p, 12, false);
    EXPECT_FALSE(controlChecked(p, 11));
    EXPECT_FALSE(controlChecked(p, 12));
    checkControl(p, 20, true);
    EXPECT_TRUE(controlChecked(p, 20));

    // disabled, hidden and absent buttons cannot be clicked
    sent.clear();
    // Control 50 starts disabled. Of the four clicks tried in this block, only the one between
    // enabling and hiding it succeeds; a refused click returns false and sends nothing, which is
    // why one entry is expected.
    EXPECT_FALSE(clickControl(p, 50));
    enableControl(p, 50, true);
    EXPECT_TRUE(clickControl(p, 50));
    showControl(p, 50, false);
    EXPECT_FALSE(clickControl(p, 50));
    EXPECT_FALSE(clickControl(p, 999));
    EXPECT_EQ(sent, (std::vector<Sent>{{50, NotifyClicked}}));
    EXPECT_FALSE(hasControl(p, 999));
    EXPECT_EQ(controlText(p, 999), "");
    setControlText(p, 10, "Colour && Pens");
    EXPECT_EQ(controlText(p, 10), "Colour && Pens");  // read back as written

    // Enter presses the default button, Escape is Cancel
    sent.clear();
    // With the focus in the edit field, both keys have to get past that control and act on the
    // panel's buttons.
    focusControl(p, 30);
    sendKeyToPanel(p, VkReturn);
    sendKeyToPanel(p, VkEscape);
    EXPECT_EQ(sent, (std::vector<Sent>{{IdOk, NotifyClicked}, {IdCancel, NotifyClicked}}));

    listAdd(p, 60, "first");
    // listAdd returns the zero-based index of the new entry, hence 1 for the second.
    EXPECT_EQ(listAdd(p, 60, "second"), 1);
    EXPECT_EQ(listCount(p, 60), 2);
    listSelect(p, 60, 1);
    EXPECT_EQ(listSelection(p, 60), 1);
    EXPECT_EQ(listText(p, 60, 1), "second");
    EXPECT_EQ(listText(p, 60, 5), "");
    destroyPanel(p);
}

TEST(Panels, DialogUnitsFollowTheFontAndRoundAsWindowsDoes)
{
    DialogFont font;
    int bx, by;
    dialogBaseUnits(font, bx, by);
    // A dialog unit is a quarter of the base width and an eighth of the base height, so smaller
    // base units would make it less than a pixel.
    EXPECT_GE(bx, 4);
    EXPECT_GE(by, 8);
    // The four figures are x, y, width and height. With base units of 6 by 13 the result starts at
    // 6,13 and measures 60 by 26, from 40 * 6 / 4 and 16 * 13 / 8.
    WindowRect r = dialogUnitsToPixels(font, {4, 8, 40, 16});
    EXPECT_EQ(r.left, bx);
    EXPECT_EQ(r.top, by);
    EXPECT_EQ(r.width(), 10 * bx);
    EXPECT_EQ(r.height(), 2 * by);
    DialogFont big = font;
    big.pointSize = 16;
    int bx2, by2;
    dialogBaseUnits(big, bx2, by2);
    EXPECT_GT(bx2, bx);
    EXPECT_GT(by2, by);
}

TEST(Panels, PaintDrawsTheBackgroundAndClicksOnFramesReachThePanel)
{
    PanelEvents ev;
    int paints = 0;
    ev.paint = [&](Surface& s) {
        ++paints;
        for (Colour& c : s.pixels) c = rgb(0, 128, 0);
    };
    std::vector<int> clicks;
    ev.mouseDown = [&](MouseButton b, int, int) { clicks.push_back(int(b)); };
    Panel* p = createPanel(smallTemplate(), nullptr, ev);
    showPanel(p, true);
    processEvents();
    invalidatePanel(p);
    updatePanelNow(p);
    // Showing the panel may already have painted it, so the count has only a lower bound.
    EXPECT_GE(paints, 1);
    Surface s;
    ASSERT_TRUE(grabPanel(p, s));
    ASSERT_GT(s.width, 0);
    // This needs the top left corner to be free of controls; otherwise the pixel would show a
    // control and not the green of the handler.
    EXPECT_EQ(s.pixels[0], rgb(0, 128, 0));
    WindowRect frame, ok;
    ASSERT_TRUE(controlRect(p, 40, frame));
    ASSERT_TRUE(controlRect(p, 1, ok));
    std::vector<int> commands;
    // setPanelEvents is handed a whole set of handlers, so the new set starts as a copy and keeps
    // paint and mouseDown.
    PanelEvents with = ev;
    with.command = [&](int id, int) { commands.push_back(id); };
    setPanelEvents(p, with);
    // A click in the middle of the frame falls through to the panel's mouseDown. The button keeps
    // its click and turns it into a command, so the Left press must not show up in clicks.
    clickPanelAt(p, MouseButton::Right, (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    clickPanelAt(p, MouseButton::Left, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    EXPECT_EQ(clicks, (std::vector<int>{int(MouseButton::Right)}));
    EXPECT_EQ(commands, (std::vector<int>{IdOk}));
    Surface shot;
    ASSERT_TRUE(renderPanel(p, shot));
    EXPECT_GT(shot.width, 0);
    destroyPanel(p);
}

TEST(Panels, APanelMenuSendsItsIdsAndTheBodyMovesBelowIt)
{
    LanguageModule m;
    std::string why;
    ASSERT_TRUE(loadTestModule("tramb_eng.so", "Tramb_Lan", m, why)) << why;  // a missing module is a fault, not a skip
    const Menu* menu = findMenu(m.resources, "LAYERMENU");
    const DialogTemplate* t = findDialog(m.resources, "LayerNames");
    ASSERT_TRUE(menu && t) << "tramb_eng lacks LAYERMENU or LayerNames";
    std::vector<Sent> sent;
    PanelEvents ev;
    ev.command = [&](int id, int code) { sent.push_back({id, code}); };
    Panel* p = createPanel(*t, nullptr, ev);
    showPanel(p, true);
    processEvents();
    int cw, ch;
    panelClientSize(p, cw, ch);
    // The outer rectangle is taken before and after the menu is set: the bar must make the panel
    // taller and leave the client size alone.
    WindowRect before = panelRect(p);
    setPanelMenu(p, menu);
    processEvents();
    WindowRect after = panelRect(p);
    int cw2, ch2;
    panelClientSize(p, cw2, ch2);
    EXPECT_EQ(cw2, cw);
    EXPECT_EQ(ch2, ch);  // the controls keep their room
    EXPECT_GT(after.height(), before.height());
    EXPECT_TRUE(choosePanelMenuItem(p, 974));
    enablePanelMenuItem(p, 976, false);
    EXPECT_FALSE(choosePanelMenuItem(p, 976));
    EXPECT_EQ(sent, (std::vector<Sent>{{974, NotifyClicked}}));
    destroyPanel(p);
    freeModule(m);
}

TEST(Panels, AButtonMayDestroyItsPanel)
{
    // The handler needs a pointer that createPanel has yet to return, so p is captured by
    // reference and filled in before the first click.
    Panel* p = nullptr;
    bool destroyed = false;
    PanelEvents ev;
    ev.command = [&](int id, int) {
        // This runs inside clickControl, which must still return true afterwards without touching
        // the destroyed panel.
        if (id == IdCancel) destroyPanel(p);
    };
    ev.destroyed = [&] { destroyed = true; };
    p = createPanel(smallTemplate(), nullptr, ev);
    showPanel(p, true);
    processEvents();
    EXPECT_TRUE(clickControl(p, IdCancel));
    processEvents();
    EXPECT_TRUE(destroyed);
    // p still holds the old address, so the panel functions have to recognise a destroyed panel
    // from the pointer alone.
    EXPECT_FALSE(clickControl(p, 1));  // a dead panel takes nothing
    EXPECT_FALSE(panelVisible(p));
}

TEST(Panels, LabelsThatDoNotFitAreNamedForTranslators)
{
    DialogTemplate t;
    t.name = "Fit";
    t.rect = {0, 0, 100, 60};
    auto add = [&](int id, ControlKind kind, const char* text, DialogRect r) {
        DialogControl c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        c.rect = r;
        t.controls.push_back(c);
    };
    add(1, ControlKind::PushButton, "OK", {4, 4, 40, 14});
    add(2, ControlKind::PushButton, "Übernehmen und schließen", {4, 20, 40, 14});
    add(3, ControlKind::StaticLeft, "two short words", {50, 4, 40, 20});           // wraps onto two lines
    add(4, ControlKind::StaticRight, "Höhenlinienabstand:", {50, 30, 30, 8});       // one word, too long
    add(5, ControlKind::CheckBox, "&Kanten", {4, 40, 60, 10});
    std::vector<std::string> misfits = labelsThatDoNotFit(t);
    // Controls 1, 3 and 5 fit; the two that do not are reported in the order they were added.
    ASSERT_EQ(misfits.size(), 2u);
    // A hex escape swallows all hex digits after it, so the literal is split before the b and the
    // e. Searching from position 0 tests the prefix only and leaves the measured size, which
    // depends on the font, open.
    EXPECT_EQ(misfits[0].rfind("id 2 \"\xc3\x9c" "bernehmen und schlie\xc3\x9f" "en\" needs ", 0), 0u) << misfits[0];
    EXPECT_EQ(misfits[1].rfind("id 4 ", 0), 0u) << misfits[1];
}
