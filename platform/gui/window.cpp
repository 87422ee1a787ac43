// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/window.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

#include <set>

#include "platform/core/trace.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_private.h"
#include "platform/gui/loop.h"

namespace {

// Implements top-level windows on Qt, each a TopWindow with a FrameWindow outside and a
// ClientWidget as its central widget. Drawing goes into the window's `screen` Surface, and
// paintEvent copies that to the display, running the paint handler first where the contents are
// out of date. Qt events are translated and passed to the handlers in `events`. A handler may
// destroy its own window, so functions look the pointer up in guiContext().liveWindows through
// isLiveWindow before using it, and the widgets check their `window` pointer for null.
Qt::CursorShape qtShape(CursorShape c)
{
    switch (c) {
    case CursorShape::Cross: return Qt::CrossCursor;
    case CursorShape::Wait: return Qt::WaitCursor;
    case CursorShape::Hand: return Qt::PointingHandCursor;
    case CursorShape::SizeAll: return Qt::SizeAllCursor;
    case CursorShape::IBeam: return Qt::IBeamCursor;
    case CursorShape::UpArrow: return Qt::UpArrowCursor;
    default: return Qt::ArrowCursor;
    }
}

MouseButton buttonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

unsigned heldOf(Qt::MouseButtons b)
{
    unsigned h = 0;
    if (b & Qt::LeftButton) h |= MouseLeftHeld;
    if (b & Qt::RightButton) h |= MouseRightHeld;
    if (b & Qt::MiddleButton) h |= MouseMiddleHeld;
    return h;
}

// Outer size minus client size, once a window manager has framed a window.
QMargins frameExtra(const FrameWindow* f)
{
    // Before the window manager has framed the window both rectangles are equal and the margins
    // are null, which callers take as "not framed yet".
    QRect outer = f->frameGeometry(), inner = f->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// Takes an outer rectangle, while Qt sets the client area, so the margins come off first. With
// margins of 1 left, 30 top, 1 right and 1 bottom, an 800 x 600 rectangle at (100, 100) becomes a
// 798 x 569 client area at (101, 130).
void applyPlacement(TopWindow* w, const WindowRect& r)
{
    QMargins m = frameExtra(w->frame);
    int width = std::max(1, r.width() - m.left() - m.right());
    int height = std::max(1, r.height() - m.top() - m.bottom());
    // A fixed size limits what setGeometry can do, so the new one must be in force before the
    // geometry is set.
    if (!w->style.sizing) w->frame->setFixedSize(width, height);
    w->frame->setGeometry(r.left + m.left(), r.top + m.top(), width, height);
}

}  // namespace

// ---- Qt widgets ------------------------------------------------------------------------------

ClientWidget::ClientWidget(TopWindow* w, QWidget* parent) : QWidget(parent), window(w)
{
    // Without tracking Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with the screen Surface, so Qt need not clear it first,
    // which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::paintEvent(QPaintEvent*)
{
    TopWindow* w = window;
    if (!w) return;
    if (w->screen.width != width() || w->screen.height != height())
        sizeSurface(w->screen, width(), height(), w->style.background);
    // A paint asked for by presentWindow alone shows the Surface as it stands. The handler runs
    // when the contents were invalidated, or when neither flag is set, which means that the window
    // system asked for the paint itself.
    bool runHandler = w->invalidated || !w->presentRequested;
    w->presentRequested = false;
    if (runHandler) {
        // Cleared before the handler runs, so that an invalidateWindow call from inside it stays
        // noted for the next paint.
        w->invalidated = false;
        if (w->erasePending && w->style.eraseBackground)
            std::fill(w->screen.pixels.begin(), w->screen.pixels.end(), w->style.background);
        w->erasePending = false;
        if (w->events.paint) {
            w->inPaint = true;
            fire(w->events.paint);
            // The handler may have destroyed the window and freed `w`; isLiveWindow only looks the
            // pointer up and does not read through it.
            if (isLiveWindow(w)) w->inPaint = false;
        }
    }
    if (!window) return;  // the handler destroyed the window
    QPainter p(this);
    QImage img = surfaceImage(w->screen);
    if (!img.isNull()) p.drawImage(0, 0, img);
    traceStamp("presented");
}

void ClientWidget::resizeEvent(QResizeEvent*)
{
    TopWindow* w = window;
    if (!w) return;
    sizeSurface(w->screen, width(), height(), w->style.background);
    // Set before the handler is told, so that a mere present requested there still leads to a
    // paint that runs the paint handler at the new size.
    w->invalidated = true;
    fire(w->events.resized, width(), height());
}

void ClientWidget::mousePressEvent(QMouseEvent* e)
{
    if (window) fire(window->events.mouseDown, buttonOf(e->button()), int(e->position().x()), int(e->position().y()));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (window) fire(window->events.mouseUp, buttonOf(e->button()), int(e->position().x()), int(e->position().y()));
}

void ClientWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (window) fire(window->events.mouseMove, int(e->position().x()), int(e->position().y()), heldOf(e->buttons()));
}

void ClientWidget::wheelEvent(QWheelEvent* e)
{
    int delta = e->angleDelta().y();
    // Horizontal scrolling alone has a vertical delta of 0 and is dropped. Qt counts in eighths of
    // a degree, so a common wheel notch gives 120 or -120.
    if (delta != 0 && window) fire(window->events.wheel, delta, int(e->position().x()), int(e->position().y()));
}

void ClientWidget::keyPressEvent(QKeyEvent* e)
{
    // reached only when the application's key router is bypassed (events sent past it)
    if (window) dispatchKeyToWindow(window, keyStrokeFromQt(e->key(), e->modifiers(), e->text()));
}

void ClientWidget::focusInEvent(QFocusEvent*)
{
    if (window) fire(window->events.focus, true);
}

void ClientWidget::focusOutEvent(QFocusEvent*)
{
    if (window) fire(window->events.focus, false);
}

void ClientWidget::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void ClientWidget::dropEvent(QDropEvent* e)
{
    std::vector<std::string> names;
    // Local files become plain paths; other URLs are passed on as their full text.
    for (const QUrl& u : e->mimeData()->urls())
        names.push_back(u.isLocalFile() ? u.toLocalFile().toStdString() : u.toString().toStdString());
    e->acceptProposedAction();
    if (window) fire(window->events.filesDropped, names);
}

FrameWindow::FrameWindow(TopWindow* w, QWidget* owner) : QMainWindow(owner), window(w) {}

void FrameWindow::closeEvent(QCloseEvent* e)
{
    // Refused in every case, so Qt does not hide the frame by itself: the closeRequested handler
    // decides, and without one the window is destroyed here.
    e->ignore();
    if (!window) return;
    if (window->events.closeRequested)
        fire(window->events.closeRequested);
    else
        destroyWindow(window);
}

void FrameWindow::moveEvent(QMoveEvent*)
{
    if (!window) return;
    if (window->hasPendingPlacement && !frameExtra(this).isNull()) {
        // Cleared before the placement is applied, because setting the geometry can bring further
        // move events back into this function.
        window->hasPendingPlacement = false;
        applyPlacement(window, window->pendingPlacement);
    }
    fire(window->events.moved);
}

void FrameWindow::showEvent(QShowEvent*)
{
    if (window && window->hasPendingPlacement && !frameExtra(this).isNull()) {
        window->hasPendingPlacement = false;
        applyPlacement(window, window->pendingPlacement);
    }
}

void FrameWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // A window holding the mouse gives it up when another one becomes active, and is told so
    // through captureLost.
    if (e->type() == QEvent::ActivationChange && window && guiContext().captured == window && !isActiveWindow()) loseMouseCapture();
}

bool isLiveWindow(const TopWindow* w) { return w && guiContext().liveWindows.count(w); }

void loseMouseCapture()
{
    TopWindow* w = guiContext().captured;
    if (!w) return;
    // Released before the handler is told, so that a handler which captures the mouse again does
    // not have that undone afterwards.
    releaseMouse();
    if (isLiveWindow(w)) fire(w->events.captureLost);
}

TopWindow* topWindowOf(QWidget* widget)
{
    // The search ends at the first widget that is a window of its own, so something inside a
    // separate dialog is not attributed to the window that owns the dialog. The frame is tested
    // before that check because it is such a window itself.
    for (QWidget* p = widget; p; p = p->parentWidget()) {
        if (auto* c = qobject_cast<ClientWidget*>(p)) return c->window;
        if (auto* f = qobject_cast<FrameWindow*>(p)) return f->window;
        if (p->isWindow()) break;
    }
    return nullptr;
}

// ---- Windows ---------------------------------------------------------------------------------

TopWindow* createWindow(const std::string& title, const WindowRect* placement, int defaultWidth,
                        int defaultHeight, TopWindow* owner, const WindowStyle& style, WindowEvents events)
{
    // Qt would otherwise quit the application's event loop when the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ensureKeyRouter();
    auto* w = new TopWindow;
    // Registered before the rest of the setup, because setWindowPlacement below ignores a window
    // that is not in the set.
    guiContext().liveWindows.insert(w);
    w->style = style;
    w->events = std::move(events);
    w->frame = new FrameWindow(w, owner ? owner->frame : nullptr);
    // CustomizeWindowHint turns off Qt's default title bar hints, so only the parts named by the
    // style are asked for.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (style.caption) flags |= Qt::WindowTitleHint;
    if (style.sysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
    if (style.maximiseBox) flags |= Qt::WindowMaximizeButtonHint;
    w->frame->setWindowFlags(flags);
    w->client = new ClientWidget(w, w->frame);
    w->frame->setCentralWidget(w->client);
    w->frame->setWindowTitle(QString::fromStdString(title));
    w->client->setCursor(qtShape(style.cursor));
    // A placement gives the outer rectangle, the default width and height give the client size. An
    // empty placement falls back to the defaults, which are raised to at least 1.
    if (placement && placement->width() > 0 && placement->height() > 0) {
        setWindowPlacement(w, *placement);
    } else {
        w->frame->resize(std::max(1, defaultWidth), std::max(1, defaultHeight));
    }
    if (!style.sizing) w->frame->setFixedSize(w->frame->size());  // placement keeps it fixed
    return w;
}

// The destroyed handler runs first, while the window still works. Owned windows, panels, timers,
// mouse capture and menu go next, and only then are the links to the widgets cut and `w` freed.
// The widgets live on until the event loop deletes them, and their null `window` pointers stop
// late events from reaching freed memory.
void destroyWindow(TopWindow* w)
{
    if (!isLiveWindow(w)) return;
    if (w->events.destroyed) {
        // Moved into a local so that the function being run outlives `w` if the handler destroys
        // the window itself.
        auto handler = std::move(w->events.destroyed);
        handler();
    }
    if (!isLiveWindow(w)) return;  // the handler destroyed it already
    // owned windows and panels go with their owner (Qt would delete them under our feet)
    std::vector<TopWindow*> owned;
    // Gathered first and destroyed afterwards, because each destroyWindow call erases from the set
    // that this loop walks. One that an earlier handler has already destroyed is skipped by the
    // check at the top of destroyWindow.
    for (const TopWindow* o : guiContext().liveWindows)
        if (o != w && o->frame && o->frame->parentWidget() == w->frame) owned.push_back(const_cast<TopWindow*>(o));
    for (TopWindow* o : owned) destroyWindow(o);
    destroyPanelsOwnedBy(w->frame, w->client);
    killTimers(w);
    // Must come while the client widget is still attached, as releaseMouse reaches it through
    // `captured`. The captureLost handler is not called here.
    if (guiContext().captured == w) releaseMouse();
    destroyWindowMenu(w);
    FrameWindow* f = w->frame;
    w->frame = nullptr;
    w->client->window = nullptr;
    f->window = nullptr;
    f->hide();
    f->deleteLater();  // we may be inside one of its own event handlers
    guiContext().liveWindows.erase(w);
    delete w;
}

void showWindow(TopWindow* w, bool show)
{
    if (!isLiveWindow(w)) return;
    if (show) {
        // show keeps a maximised or minimised state, which showNormal would undo.
        if (w->frame->isMinimized() || w->frame->isMaximized())
            w->frame->show();
        else
            w->frame->showNormal();
    } else {
        w->frame->hide();
    }
}

void showWindowMaximised(TopWindow* w)
{
    if (isLiveWindow(w)) w->frame->showMaximized();
}

void showWindowMinimised(TopWindow* w)
{
    if (isLiveWindow(w)) w->frame->showMinimized();
}

bool windowVisible(const TopWindow* w) { return isLiveWindow(w) && w->frame->isVisible(); }

void raiseWindow(TopWindow* w)
{
    if (!isLiveWindow(w)) return;
    w->frame->raise();
}

void setWindowTitle(TopWindow* w, const std::string& title)
{
    if (isLiveWindow(w)) w->frame->setWindowTitle(QString::fromStdString(title));
}

std::string windowTitle(const TopWindow* w) { return isLiveWindow(w) ? w->frame->windowTitle().toStdString() : ""; }

void setWindowEvents(TopWindow* w, WindowEvents events)
{
    if (isLiveWindow(w)) w->events = std::move(events);
}

void sendCommand(TopWindow* w, int id)
{
    if (isLiveWindow(w)) fire(w->events.command, id);
}

void requestClose(TopWindow* w)
{
    // Goes the same way as the close button, through closeEvent, so a closeRequested handler can
    // keep the window open.
    if (isLiveWindow(w)) w->frame->close();
}

// ---- Painting --------------------------------------------------------------------------------

void paintSurface(TopWindow* w, const Surface& s, int x, int y)
{
    if (!isLiveWindow(w)) return;
    int cw = w->client->width(), ch = w->client->height();
    // The client may have changed size since the last paint, and the Surface has to match before
    // anything is copied into it.
    if (w->screen.width != cw || w->screen.height != ch) sizeSurface(w->screen, cw, ch, w->style.background);
    blitSurface(w->screen, s, x, y);
    // Inside the paint handler no request is needed, since the running paintEvent copies the
    // screen once the handler returns.
    if (!w->inPaint) presentWindow(w);
}

Surface& windowScreen(TopWindow* w)
{
    static Surface none;  // a destroyed window draws nowhere
    // Emptied on each such call, so that nothing drawn through an earlier reference remains.
    if (!isLiveWindow(w)) return none = Surface{};
    int cw = w->client->width(), ch = w->client->height();
    if (w->screen.width != cw || w->screen.height != ch) sizeSurface(w->screen, cw, ch, w->style.background);
    return w->screen;
}

void presentWindow(TopWindow* w)
{
    if (!isLiveWindow(w)) return;
    // Tells paintEvent to copy the screen without running the handler, unless the window is
    // invalidated as well. The update is queued, so several requests can end in a single paint.
    w->presentRequested = true;
    w->client->update();
}

void invalidateWindow(TopWindow* w, bool erase)
{
    if (!isLiveWindow(w)) return;
    w->invalidated = true;
    // The flag is only ever set here, so a later call without `erase` does not cancel an erase
    // that is still waiting for its paint.
    if (erase) w->erasePending = true;
    w->client->update();
}

void updateWindowNow(TopWindow* w)
{
    // A repaint from inside the paint handler would enter paintEvent a second time, which Qt does
    // not allow.
    if (!isLiveWindow(w) || w->inPaint) return;
    if (w->client->isVisible()) w->client->repaint();  // a hidden window gets no paint, as on Windows
}

void presentNow(TopWindow* w)
{
    // Does nothing when no present is waiting. If the window is also invalidated, this paint runs
    // the handler too.
    if (!isLiveWindow(w) || w->inPaint || !w->presentRequested) return;
    if (w->client->isVisible()) w->client->repaint();
}

bool grabWindow(TopWindow* w, Surface& out)
{
    if (!isLiveWindow(w)) return false;
    out = windowScreen(w);
    return true;
}

// ---- Input -----------------------------------------------------------------------------------

void captureMouse(TopWindow* w)
{
    if (!isLiveWindow(w)) return;
    GuiContext& g = guiContext();
    // The previous holder is told before the new one is recorded, because loseMouseCapture resets
    // `captured` to null.
    if (g.captured && g.captured != w) loseMouseCapture();
    g.captured = w;
    // Qt can grab the mouse only for a visible widget; a hidden window is recorded as the holder
    // without a grab.
    if (w->client->isVisible()) w->client->grabMouse();
}

void releaseMouse()
{
    GuiContext& g = guiContext();
    // Gives the mouse back without calling a handler; loseMouseCapture is the variant that also
    // reports the loss.
    if (g.captured && g.captured->client) g.captured->client->releaseMouse();
    g.captured = nullptr;
}

TopWindow* capturedWindow() { return guiContext().captured; }

void setWindowCursor(TopWindow* w, CursorShape shape)
{
    if (isLiveWindow(w)) w->client->setCursor(qtShape(shape));
}

int createCursorImage(const Surface& image, Colour transparent, int hotX, int hotY)
{
    QImage img = surfaceImage(image);
    if (img.isNull()) return -1;
    QPixmap pix = QPixmap::fromImage(img);
    // The mask compares whole 32-bit pixels, and in this format the top byte is 0xff, so the same
    // byte is added to the key: 0x00ff00ff is looked for as 0xffff00ff. Matching pixels are left
    // out of the cursor.
    QImage key = img.convertToFormat(QImage::Format_RGB32);
    QBitmap mask = QBitmap::fromImage(key.createMaskFromColor(0xff000000u | transparent, Qt::MaskOutColor));
    pix.setMask(mask);
    std::vector<QCursor>& cursors = guiContext().customCursors;
    cursors.emplace_back(pix, hotX, hotY);
    // The number is the position in customCursors, so removing or reordering entries would change
    // the meaning of numbers already handed out.
    return int(cursors.size()) - 1;
}

void setWindowCursorImage(TopWindow* w, int cursor)
{
    const std::vector<QCursor>& cursors = guiContext().customCursors;
    // A number out of range, such as the -1 of a failed createCursorImage, leaves the present
    // cursor in place.
    if (isLiveWindow(w) && cursor >= 0 && cursor < int(cursors.size())) w->client->setCursor(cursors[size_t(cursor)]);
}

void showBusyCursor()
{
    GuiContext& g = guiContext();
    // Qt stacks override cursors and wants one restore for each. The flag keeps a single one on
    // the stack, so one restoreCursor call ends several showBusyCursor calls.
    if (g.busyShown) return;
    g.busyShown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void restoreCursor()
{
    GuiContext& g = guiContext();
    if (!g.busyShown) return;
    g.busyShown = false;
    QApplication::restoreOverrideCursor();
}

void acceptFileDrops(TopWindow* w, bool accept)
{
    if (isLiveWindow(w)) w->client->setAcceptDrops(accept);
}

void focusWindow(TopWindow* w)
{
    if (!isLiveWindow(w) || !w->frame->isVisible()) return;
    w->frame->activateWindow();
    w->client->setFocus(Qt::OtherFocusReason);
}

bool windowHasFocus(const TopWindow* w) { return isLiveWindow(w) && w->client->hasFocus(); }

unsigned heldModifiers() { return modifiersFromQt(QApplication::queryKeyboardModifiers()); }

// ---- Placement -------------------------------------------------------------------------------

bool windowPlacement(const TopWindow* w, WindowRect& normal)
{
    if (!isLiveWindow(w)) return false;
    // A maximised or minimised window reports the rectangle it would return to, so a saved
    // placement is that of its normal state.
    QRect inner = (w->frame->isMaximized() || w->frame->isMinimized()) ? w->frame->normalGeometry() : w->frame->geometry();
    if (inner.isEmpty()) return false;
    QMargins m = frameExtra(w->frame);
    // The reverse of applyPlacement: the margins are added back to the client area. Right and
    // bottom come from left plus width and top plus height, since QRect::right and QRect::bottom
    // are one less.
    normal = {inner.left() - m.left(), inner.top() - m.top(), inner.left() + inner.width() + m.right(),
              inner.top() + inner.height() + m.bottom()};
    return true;
}

void setWindowPlacement(TopWindow* w, const WindowRect& normal)
{
    if (!isLiveWindow(w) || normal.width() <= 0 || normal.height() <= 0) return;
    // Brought back to the normal state first, so that the rectangle applies to that state.
    if (w->frame->isMaximized() || w->frame->isMinimized()) w->frame->showNormal();
    applyPlacement(w, normal);
    // the frame's size is known only once the window manager has framed the window
    w->hasPendingPlacement = frameExtra(w->frame).isNull();
    // With no margins known yet, the call above used the outer size for the client area. The
    // rectangle is kept so that showEvent or moveEvent can apply it again once the frame has
    // margins.
    w->pendingPlacement = normal;
}

WindowRect windowRect(const TopWindow* w)
{
    if (!isLiveWindow(w)) return {};
    QRect r = w->frame->frameGeometry();
    // Right and bottom lie just outside the window: one that starts at 100 and is 800 wide ends at
    // 900, where QRect::right would say 899.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void moveWindow(TopWindow* w, int left, int top)
{
    if (isLiveWindow(w)) w->frame->move(left, top);
}

void clientSize(const TopWindow* w, int& width, int& height)
{
    width = isLiveWindow(w) ? w->client->width() : 0;
    height = isLiveWindow(w) ? w->client->height() : 0;
}

void clientToScreen(const TopWindow* w, int& x, int& y)
{
    if (!isLiveWindow(w)) return;
    QPoint p = w->client->mapToGlobal(QPoint(x, y));
    x = p.x();
    y = p.y();
}

bool windowMaximised(const TopWindow* w) { return isLiveWindow(w) && w->frame->isMaximized(); }
bool windowMinimised(const TopWindow* w) { return isLiveWindow(w) && w->frame->isMinimized(); }

// ---- Program icon ---------------------------------------------------------------------------

void setProgramIcon(const Surface& image)
{
    // a deep copy: the caller's surface may be a temporary, and the icon lives as long as the program
    QImage img = surfaceImage(image).copy();
    if (!img.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(img)));
}

// ---- Without a person -----------------------------------------------------------------------

namespace {

Qt::MouseButton qtButton(MouseButton b)
{
    return b == MouseButton::Right ? Qt::RightButton : b == MouseButton::Middle ? Qt::MiddleButton : Qt::LeftButton;
}

Qt::MouseButtons qtHeld(unsigned held)
{
    Qt::MouseButtons q;
    if (held & MouseLeftHeld) q |= Qt::LeftButton;
    if (held & MouseRightHeld) q |= Qt::RightButton;
    if (held & MouseMiddleHeld) q |= Qt::MiddleButton;
    return q;
}

void sendMouse(TopWindow* w, QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, int x, int y)
{
    if (!isLiveWindow(w)) return;
    QPointF local(x, y);
    // The global position is derived from the local one, so a handler sees the two agree as in a
    // real event.
    QMouseEvent e(type, local, w->client->mapToGlobal(local), b, held, Qt::NoModifier);
    QApplication::sendEvent(w->client, &e);
}

}  // namespace

void simulateMouseDown(TopWindow* w, MouseButton button, int x, int y)
{
    sendMouse(w, QEvent::MouseButtonPress, qtButton(button), qtButton(button), x, y);
}

void simulateMouseUp(TopWindow* w, MouseButton button, int x, int y)
{
    // Qt's set of held buttons on a release no longer contains the button released, so it is empty
    // here.
    sendMouse(w, QEvent::MouseButtonRelease, qtButton(button), Qt::NoButton, x, y);
}

void simulateMouseMove(TopWindow* w, int x, int y, unsigned held)
{
    sendMouse(w, QEvent::MouseMove, Qt::NoButton, qtHeld(held), x, y);
}

void simulateWheel(TopWindow* w, int delta, int x, int y)
{
    if (!isLiveWindow(w)) return;
    QPointF local(x, y);
    // The delta goes into the angle, which wheelEvent reads; the pixel delta stays empty.
    QWheelEvent e(local, w->client->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->client, &e);
}

void simulateFileDrop(TopWindow* w, const std::vector<std::string>& files)
{
    // A window that has not turned file drops on gets nothing, just as in a real drag.
    if (!isLiveWindow(w) || !w->client->acceptDrops()) return;
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->client, &enter);
    // The drop follows only when dragEnterEvent has accepted the data, the order a real drag
    // keeps.
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->client, &drop);
}

void simulateCaptureLoss() { loseMouseCapture(); }

// ---- Display ---------------------------------------------------------------------------------

void displaySizePixels(int& width, int& height)
{
    QScreen* s = QGuiApplication::primaryScreen();
    width = s ? s->size().width() : 0;
    height = s ? s->size().height() : 0;
}

void displaySizeMm(int& width, int& height)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Qt gives the size as a fraction of millimetres; adding 0.5 rounds it, so 508.6 becomes 509.
    width = s ? int(s->physicalSize().width() + 0.5) : 0;
    height = s ? int(s->physicalSize().height() + 0.5) : 0;
}

bool displayMillimetresPerPixel(double& x, double& y)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // A screen can report no physical size. The caller then gets false and its `x` and `y` stay as
    // they were, instead of a scale of zero.
    if (!s || s->size().width() <= 0 || s->size().height() <= 0 || s->physicalSize().width() <= 0 ||
        s->physicalSize().height() <= 0)
        return false;
    // The physical size is floating point, so the division keeps its fraction: 527 mm across 1920
    // pixels gives about 0.274.
    x = s->physicalSize().width() / s->size().width();
    y = s->physicalSize().height() / s->size().height();
    return true;
}
