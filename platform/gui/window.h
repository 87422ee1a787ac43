// SPDX-License-Identifier: GPL-3.0-or-later
// Top-level windows: creation with title, placement, owner and style; events as callbacks;
// painting by copying a Surface; invalidation; mouse capture, cursors, keyboard focus, file drop,
// window placement; the display's size. Qt stays inside the .cpp files.
//
//   Types      WindowRect, MouseButton, KeyStroke, CursorShape, WindowStyle, WindowEvents
//   Windows    createWindow, destroyWindow, showWindow, setWindowTitle, ...
//   Painting   paintSurface, windowScreen, invalidateWindow, updateWindowNow
//   Input      captureMouse, setWindowCursor, showBusyCursor, acceptFileDrops, focusWindow
//   Placement  windowPlacement, setWindowPlacement, clientSize
//   Testing    simulateMouseDown, simulateWheel, simulateFileDrop, ...
//   Display    displaySizePixels, displaySizeMm
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/surface.h"
#include "platform/core/window_rect.h"

struct TopWindow;  // opaque; lives from createWindow to destroyWindow

enum class MouseButton { Left, Right, Middle };
enum MouseButtons : unsigned { MouseLeftHeld = 1, MouseRightHeld = 2, MouseMiddleHeld = 4 };

// Windows virtual-key codes for the keys the programs handle themselves.
enum VirtualKey : int {
    VkBack = 0x08, VkTab = 0x09, VkReturn = 0x0D, VkEscape = 0x1B, VkSpace = 0x20,
    VkPageUp = 0x21, VkPageDown = 0x22, VkEnd = 0x23, VkHome = 0x24,
    VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D, VkDelete = 0x2E,
    VkMultiply = 0x6A, VkAdd = 0x6B, VkSubtract = 0x6D, VkDivide = 0x6F, VkF1 = 0x70,
};

// One key press: the virtual key (0 when unknown), the typed character (0 when none; Ctrl+letter
// types 1..26 as on Windows), and the held modifiers (AcceleratorModifiers of resources.h).
struct KeyStroke {
    int virtualKey = 0;
    char32_t character = 0;
    unsigned modifiers = 0;
};

enum class CursorShape { Arrow, Cross, Wait, Hand, SizeAll, IBeam, UpArrow, Custom };

struct WindowStyle {
    bool caption = true;
    bool sysMenu = true;      // close box
    bool sizing = true;
    bool minimiseBox = true;
    bool maximiseBox = true;
    bool eraseBackground = true;  // false: the paint handler covers the whole client area
    Colour background = rgb(255, 255, 255);
    CursorShape cursor = CursorShape::Arrow;
};

// Every member may stay empty. Coordinates are client pixels.
struct WindowEvents {
    std::function<void()> paint;                       // call paintSurface inside
    std::function<void(int width, int height)> resized;
    std::function<void()> moved;
    std::function<void()> closeRequested;              // empty: the window is destroyed
    std::function<void()> destroyed;                   // before it goes; placement still readable
    std::function<void(int id)> command;               // menu items and accelerators
    std::function<void(int position)> menuOpening;     // a popup of the menu bar, by position
    std::function<void(MouseButton, int x, int y)> mouseDown;
    std::function<void(MouseButton, int x, int y)> mouseUp;
    std::function<void(int x, int y, unsigned held)> mouseMove;  // held: MouseButtons
    std::function<void(int delta, int x, int y)> wheel;          // 120 per notch, positive away from the user
    std::function<void(const KeyStroke&)> keyDown;     // keys no accelerator took
    std::function<void(char32_t)> character;           // after keyDown, when the key types one
    std::function<void(const std::vector<std::string>&)> filesDropped;
    std::function<void(bool gained)> focus;
    // The mouse capture was taken away (a modal box, another window, the window deactivated)
    // while this window held it; no button release will follow.
    std::function<void()> captureLost;
};

// ---- Windows -----------------------------------------------------------------------------

// placement: outer rectangle; nullptr takes the system's default position with `defaultWidth`
// x `defaultHeight`. An owned window stays above its owner. The window starts hidden.
TopWindow* createWindow(const std::string& title, const WindowRect* placement, int defaultWidth,
                        int defaultHeight, TopWindow* owner, const WindowStyle& style,
                        WindowEvents events);
// Runs `destroyed`, kills the window's timers, releases capture; safe on nullptr.
void destroyWindow(TopWindow* w);
void showWindow(TopWindow* w, bool show);
void showWindowMaximised(TopWindow* w);
void showWindowMinimised(TopWindow* w);
bool windowVisible(const TopWindow* w);
void raiseWindow(TopWindow* w);
void setWindowTitle(TopWindow* w, const std::string& title);
std::string windowTitle(const TopWindow* w);
void setWindowEvents(TopWindow* w, WindowEvents events);
// Delivers a command as a menu item would (posted commands of Windows arrive the same way).
void sendCommand(TopWindow* w, int id);
// Asks the window to close as its close box does.
void requestClose(TopWindow* w);

// ---- Painting -------------------------------------------------------------------------------

// Copies `s` to the window at client (x, y). Outside a paint it draws straight onto the window.
void paintSurface(TopWindow* w, const Surface& s, int x = 0, int y = 0);
// The window's picture as last shown (client size): draw on it for marks drawn straight onto
// the window (rubber band, eye marker) and call presentWindow.
Surface& windowScreen(TopWindow* w);
void presentWindow(TopWindow* w);
// Marks the client area for a paint at the next loop round; `erase` fills it with the background first.
void invalidateWindow(TopWindow* w, bool erase = false);
// Runs a pending paint now.
void updateWindowNow(TopWindow* w);
// A picture handed over by paintSurface or presentWindow goes to the screen now, not at the next
// loop round; nothing when none waits (no second paint of the same picture).
void presentNow(TopWindow* w);
// The picture last shown, for tests and review.
bool grabWindow(TopWindow* w, Surface& out);

// ---- Input ----------------------------------------------------------------------------------

void captureMouse(TopWindow* w);
void releaseMouse();
TopWindow* capturedWindow();
void setWindowCursor(TopWindow* w, CursorShape shape);
// A cursor from a picture: pixels of `transparent` colour are see-through. Returns its number
// for setWindowCursorImage, or -1.
int createCursorImage(const Surface& image, Colour transparent, int hotX, int hotY);
void setWindowCursorImage(TopWindow* w, int cursor);
// Busy cursor over the whole program until restoreCursor.
void showBusyCursor();
void restoreCursor();
void acceptFileDrops(TopWindow* w, bool accept);
void focusWindow(TopWindow* w);
bool windowHasFocus(const TopWindow* w);
// Keyboard state at the time of the call (modifiers as AcceleratorModifiers).
unsigned heldModifiers();

// ---- Placement ------------------------------------------------------------------------------

// The normal (restored) outer rectangle, also while maximised or minimised; false when unknown.
bool windowPlacement(const TopWindow* w, WindowRect& normal);
void setWindowPlacement(TopWindow* w, const WindowRect& normal);
// Outer rectangle as it is now.
WindowRect windowRect(const TopWindow* w);
void moveWindow(TopWindow* w, int left, int top);
void clientSize(const TopWindow* w, int& width, int& height);
// Screen position of a client point.
void clientToScreen(const TopWindow* w, int& x, int& y);
bool windowMaximised(const TopWindow* w);
bool windowMinimised(const TopWindow* w);

// ---- Program icon ---------------------------------------------------------------------------

// The icon of every window and panel of the program.
void setProgramIcon(const Surface& image);

// ---- Without a person -----------------------------------------------------------------------

// Real Qt events delivered to the client area, as a user's hand would make them.
void simulateMouseDown(TopWindow* w, MouseButton button, int x, int y);
void simulateMouseUp(TopWindow* w, MouseButton button, int x, int y);
void simulateMouseMove(TopWindow* w, int x, int y, unsigned held);
void simulateWheel(TopWindow* w, int delta, int x, int y);
void simulateFileDrop(TopWindow* w, const std::vector<std::string>& files);
// Takes the capture away from the window that holds it, as a modal box would.
void simulateCaptureLoss();

// ---- Display --------------------------------------------------------------------------------

void displaySizePixels(int& width, int& height);
void displaySizeMm(int& width, int& height);
// Physical size of one pixel across and down, unrounded; false when the display cannot say.
bool displayMillimetresPerPixel(double& x, double& y);
