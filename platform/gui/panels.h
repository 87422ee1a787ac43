// SPDX-License-Identifier: GPL-3.0-or-later
// Modeless panels built from a language module's dialog template. Dialog units become pixels
// from the panel font as Windows computes them. Controls are addressed by id: push, default
// push, check and radio buttons (radio groups start at ControlGroup), group boxes, edits
// (read-only too), labels, frames, list and combo boxes, scroll bars, owner-drawn areas.
// Statics, group boxes, frames and owner-drawn areas let clicks through to the panel.
//
//   Dialog units  dialogBaseUnits, dialogUnitsToPixels
//   Panels        createPanel, destroyPanel, showPanel, panelRect, movePanel, ...
//   Painting      PanelEvents::paint draws the panel's background (controls lie on top)
//   Controls      setControlText, controlText, setControlInt, controlInt, checkControl, ...
//   Lists         listAdd, listSelection, ...; scroll bars setScrollRange, setScrollPos
//   Menus         setPanelMenu, checkPanelMenuItem, enablePanelMenuItem
//   Without a person  clickControl, typeIntoControl
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/gui/window.h"

struct Panel;  // opaque; lives from createPanel to destroyPanel

// Notification codes of the command callback (Windows values).
enum ControlNotify : int {
    NotifyClicked = 0,         // buttons; also menu items of a panel's menu bar
    NotifySelChange = 1,       // list and combo boxes
    NotifyDoubleClick = 2,     // list boxes
    NotifyChange = 0x300,      // edits, also when the program sets the text
};
constexpr int IdOk = 1;       // Enter without a focused button
constexpr int IdCancel = 2;   // Escape, and the close box when closeRequested is empty

// Scroll codes of the scroll callback (Windows values).
enum ScrollCode : int {
    ScrollLineUp = 0, ScrollLineDown = 1, ScrollPageUp = 2, ScrollPageDown = 3,
    ScrollThumbPosition = 4, ScrollThumbTrack = 5, ScrollTop = 6, ScrollBottom = 7, ScrollEnd = 8,
};

struct PanelEvents {
    std::function<void(int id, int notification)> command;
    std::function<void()> closeRequested;                 // close box
    std::function<void()> destroyed;
    std::function<void()> moved;
    std::function<void()> framed;                         // a shown panel's frame came: panelRect grew by it
    std::function<void(int width, int height)> resized;  // client size of a resizable panel
    std::function<void(Surface& client)> paint;           // pre-filled with the panel colour
    std::function<void(MouseButton, int x, int y)> mouseDown;  // client pixels
    std::function<void(MouseButton, int x, int y)> mouseUp;
    std::function<void(int x, int y, unsigned held)> mouseMove;
    std::function<void(int id, int code, int position)> scroll;
    std::function<void(int position)> menuOpening;        // popups of the panel's menu bar
};

// ---- Dialog units ----------------------------------------------------------------------------

// Average character width of the font and its row height (the layouts' own cell of 1.2 em
// where the substitute's is less), in pixels.
void dialogBaseUnits(const DialogFont& font, int& baseX, int& baseY);
// x and width in quarters of baseX, y and height in eighths of baseY, rounded as Windows does.
WindowRect dialogUnitsToPixels(const DialogFont& font, const DialogRect& r);

// The area inside a group box's frame lines (client pixels of the box's rectangle `group`): its
// top line runs through the middle of the title.
WindowRect groupFrameInside(const DialogFont& font, const WindowRect& group);

// Labels of `tmpl` that do not fit their controls in the panel font (for translators):
// "id 405 \"Höhenlinie:\" needs 58 px, has 45 px". Empty when everything fits.
std::vector<std::string> labelsThatDoNotFit(const DialogTemplate& tmpl);
// Where each label's text shows in the panel (pixels of the client area): a button's and a
// check box's beside the box, a static's by its alignment, a group box's title band.
struct LabelBox {
    int id;
    std::string text;
    WindowRect box;
};
std::vector<LabelBox> labelBoxes(const DialogTemplate& tmpl);

// ---- Panels ----------------------------------------------------------------------------------

// A panel of `tmpl`, owned by `owner` (kept above it), hidden unless the template says visible,
// placed at the template's position from the owner's client origin.
Panel* createPanel(const DialogTemplate& tmpl, TopWindow* owner, PanelEvents events);
// Runs `destroyed`, kills the panel's timers; safe on nullptr.
void destroyPanel(Panel* p);
void setPanelEvents(Panel* p, PanelEvents events);
// Runs the panel's command handler now, as a command sent to the panel would.
void sendCommandToPanel(Panel* p, int id, int notification = NotifyClicked);
void showPanel(Panel* p, bool show);
bool panelVisible(const Panel* p);
void raisePanel(Panel* p);
void setPanelTitle(Panel* p, const std::string& title);
std::string panelTitle(const Panel* p);
// The template name the panel was made from.
std::string panelName(const Panel* p);
// Outer rectangle in screen pixels (child panels: relative to the owner's client area).
WindowRect panelRect(const Panel* p);
void movePanel(Panel* p, int left, int top);
void setPanelRect(Panel* p, const WindowRect& r);
void panelClientSize(const Panel* p, int& width, int& height);
void invalidatePanel(Panel* p);
void updatePanelNow(Panel* p);
void focusPanel(Panel* p);
// The picture last painted (background only), for tests and review.
bool grabPanel(Panel* p, Surface& out);
// The panel with its controls as a picture (offscreen rendering for review).
bool renderPanel(Panel* p, Surface& out);

// ---- Controls (ids the template lacks are ignored; reads give "" / 0 / false) --------------

bool hasControl(const Panel* p, int id);
// Client rectangle of the control in pixels; false when absent.
bool controlRect(const Panel* p, int id, WindowRect& r);
void setControlText(Panel* p, int id, const std::string& text);
// At most `maxChars` characters (0: all).
std::string controlText(const Panel* p, int id, size_t maxChars = 0);
void setControlInt(Panel* p, int id, long value);
// Leading blanks, a sign and decimal digits up to the first other character; `ok` false when
// there is no digit or the number does not fit.
long controlInt(const Panel* p, int id, bool* ok = nullptr);
void checkControl(Panel* p, int id, bool checked);
bool controlChecked(const Panel* p, int id);
void enableControl(Panel* p, int id, bool enabled);
bool controlEnabled(const Panel* p, int id);
void showControl(Panel* p, int id, bool shown);
bool controlShown(const Panel* p, int id);
void focusControl(Panel* p, int id);
// True when the control holds the keyboard focus inside its panel (someone may be typing in it).
bool controlHasFocus(const Panel* p, int id);

void listClear(Panel* p, int id);
int listAdd(Panel* p, int id, const std::string& text);  // index of the new entry, -1 without list
int listCount(const Panel* p, int id);
std::string listText(const Panel* p, int id, int index);
int listSelection(const Panel* p, int id);  // -1: none
void listSelect(Panel* p, int id, int index);

void setScrollRange(Panel* p, int id, int minimum, int maximum);
void setScrollPos(Panel* p, int id, int position);
int scrollPos(const Panel* p, int id);

// ---- Menus of panels ---------------------------------------------------------------------

// A menu bar at the top of the panel (the panel grows by its height); items send
// command(id, NotifyClicked). nullptr removes it.
void setPanelMenu(Panel* p, const Menu* menu);
void checkPanelMenuItem(Panel* p, int id, bool checked);
void enablePanelMenuItem(Panel* p, int id, bool enabled);
bool panelMenuItemChecked(const Panel* p, int id);
bool panelMenuItemEnabled(const Panel* p, int id);
bool choosePanelMenuItem(Panel* p, int id);

// ---- Without a person ----------------------------------------------------------------------

// Clicks a button as the mouse would: nothing for a disabled, hidden or absent one; true when clicked.
bool clickControl(Panel* p, int id);
// Replaces an edit's text as typing would (change notifications included).
bool typeIntoControl(Panel* p, int id, const std::string& text);
// Presses and releases a mouse button at client (x, y), hit-tested as a real click.
void clickPanelAt(Panel* p, MouseButton button, int x, int y);
// Sends a key press to the panel's focused control through the loop's routing.
void sendKeyToPanel(Panel* p, int virtualKey, char32_t character = 0, unsigned modifiers = 0);
