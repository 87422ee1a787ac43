// SPDX-License-Identifier: GPL-3.0-or-later
// Qt side of the platform windows: shared only between the platform/gui .cpp files.
#pragma once

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/resources.h"
#include "platform/gui/window.h"

class QMenuBar;
class ClientWidget;
class FrameWindow;
struct MenuBinding;
struct Panel;

struct TopWindow {
    FrameWindow* frame = nullptr;
    ClientWidget* client = nullptr;
    WindowEvents events;
    WindowStyle style;
    Surface screen;              // what the client area shows
    bool invalidated = true;     // the paint handler runs at the next paint
    bool erasePending = false;   // fill with the background before it
    bool presentRequested = false;
    bool inPaint = false;
    bool hasPendingPlacement = false;
    WindowRect pendingPlacement;  // re-applied once the window manager's frame is known
    std::unique_ptr<MenuBinding> menu;
};

// A menu bar built from a module's menu; shared by windows and panels.
struct MenuBinding {
    QMenuBar* bar = nullptr;
    std::map<int, std::vector<QAction*>> actions;  // ids may stand in several places
    std::map<int, bool> checked;                   // the program's state: a click does not toggle it
    std::vector<QAction*> positions;               // bar entries by position
    std::function<void(int)> command;
    std::function<void(int)> opening;
};
std::unique_ptr<MenuBinding> buildMenuBar(const Menu& menu, QWidget* parent, std::function<void(int)> command,
                                          std::function<void(int)> opening);
void bindingCheck(MenuBinding* b, int id, bool checked);
void bindingEnable(MenuBinding* b, int id, bool enabled);
bool bindingChecked(const MenuBinding* b, int id);
bool bindingEnabled(const MenuBinding* b, int id);
std::string bindingText(const MenuBinding* b, int id);
void bindingOpen(MenuBinding* b, int position);
bool bindingChoose(MenuBinding* b, int id);

// Calls an event handler through a copy: the handler may destroy the window that holds it.
template <class F, class... A>
void fire(const F& handler, A&&... args)
{
    if (!handler) return;
    F copy = handler;
    copy(std::forward<A>(args)...);
}

// Key and mouse translation shared by windows and panels.
KeyStroke keyStrokeFromQt(int qtKey, Qt::KeyboardModifiers mods, const QString& text);
unsigned modifiersFromQt(Qt::KeyboardModifiers mods);
const char* virtualKeyName(int virtualKey);
int qtKeyOf(int virtualKey);  // 0 when the key has no Qt name here
Qt::KeyboardModifiers qtModifiersOf(unsigned modifiers);  // canonical name of resources.h, "" when none
// The window a widget belongs to (its client, frame or menu bar), or nullptr.
TopWindow* topWindowOf(QWidget* widget);
// Windows not yet destroyed (handlers may destroy the window they run for).
bool isLiveWindow(const TopWindow* w);
// Panels: true when `widget` lies inside a panel of the routing list.
bool routeToPanel(QWidget* widget);
void forgetRoutingPanel(const Panel* p);
// Destroys the panels owned by `owner` (a frame or its client), as Windows does with an owner.
void destroyPanelsOwnedBy(const QWidget* frame, const QWidget* client);
// Dispatches a key press to a window as the loop does after the panels: accelerators, key
// down, character. Returns true when handled.
bool dispatchKeyToWindow(TopWindow* w, const KeyStroke& key);
// Installs the application-wide key router once.
void ensureKeyRouter();
// Takes the mouse capture away (modal boxes and dialogs, deactivation): the holder's
// captureLost runs once.
void loseMouseCapture();
// Menu clean-up from destroyWindow.
void destroyWindowMenu(TopWindow* w);
// The window manager's frame around a top-level widget: its own once it is framed, else the
// frame of the windows framed before it (none without a window manager or a title bar).
QMargins windowFrame(const QWidget* top);
// True once the window manager has told this window its frame.
bool windowFramed(const QWidget* top);
// Calls `framed` once the window manager has framed the shown `top`; `gaveUp` when it is hidden
// first or two seconds pass without a frame (no window manager).
void watchForFrame(QWidget* top, std::function<void()> framed, std::function<void()> gaveUp = {});
// The outer rectangle of a top-level widget: its normal position (not maximised) with the frame.
QRect outerRect(const QWidget* top);
// Places a top-level widget so that its frame covers `r` (left, top, right, bottom): the frame's
// corner at the left top, the client the outer size less the frame.
void placeOuter(QWidget* top, const WindowRect& r, bool fixedSize);
// Copies `src` into `dst` at (x, y), clipped.
void blitSurface(Surface& dst, const Surface& src, int x, int y);
void sizeSurface(Surface& s, int width, int height, Colour fill);
QImage surfaceImage(const Surface& s);  // shares the pixels: keep `s` alive while it is used

class ClientWidget : public QWidget {
    Q_OBJECT
public:
    explicit ClientWidget(TopWindow* w, QWidget* parent);
    TopWindow* window = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;
};

class FrameWindow : public QMainWindow {
    Q_OBJECT
public:
    FrameWindow(TopWindow* w, QWidget* owner);
    TopWindow* window = nullptr;

protected:
    void closeEvent(QCloseEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
};
