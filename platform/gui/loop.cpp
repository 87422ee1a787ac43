// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/loop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/gui/gui_context.h"

namespace {

// written by the signal handler, which can be given no context
int signalPipe[2] = {-1, -1};

// Passes a signal on to the event loop: the byte makes the pipe readable, and the notifier set up
// in onTerminationRequest reacts on the GUI thread. The pipe does not block, so when it is full
// the byte is dropped, which does no harm as unread ones already wake the loop.
void onSignal(int)
{
    char c = 1;
    // only async-signal-safe work here: the loop reads the byte and does the rest
    ssize_t n = write(signalPipe[1], &c, 1);
    (void)n;
}

void runTermination()
{
    GuiContext& g = guiContext();
    if (g.terminationHandler) {
        // Run from a copy, so the handler may install another one while it is running.
        auto h = g.terminationHandler;
        h();
    }
}

// One pass of idle work per timer tick. The step returns true when it has nothing left: after
// false, false, true it has run three times, the flag is cleared and the timer stops. A missing
// step counts as done.
void runIdleRound()
{
    GuiContext& g = guiContext();
    if (!g.idleFlag || !*g.idleFlag) {
        g.idleTimer->stop();
        return;
    }
    // a modal box runs its own loop: the program's idle work waits until it closes
    if (g.inIdleStep || QApplication::activeModalWidget()) return;
    // A step that processes events itself would otherwise be entered again from the timer.
    g.inIdleStep = true;
    bool done = g.idleStep ? g.idleStep() : true;
    g.inIdleStep = false;
    if (done && g.idleFlag) *g.idleFlag = false;
    if (!g.idleFlag || !*g.idleFlag) g.idleTimer->stop();
}

void ensureIdleTimer()
{
    GuiContext& g = guiContext();
    if (g.idleTimer) return;
    g.idleTimer = new QTimer(qApp);
    // An interval of 0 fires on every pass of the loop, so waiting input is still handled between
    // two steps.
    g.idleTimer->setInterval(0);
    QObject::connect(g.idleTimer, &QTimer::timeout, runIdleRound);
}

// Before the loop would wait: poll instead while work is armed.
void hookDispatcher()
{
    GuiContext& g = guiContext();
    if (g.blockHook) return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // There is no dispatcher before the application exists; the loop functions call this again, so
    // the hook is made later.
    if (!d) return;
    g.blockHook = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&g] {
        // The program may set its flag directly without calling armIdle; this check notices it
        // before the loop goes to sleep.
        if (g.idleFlag && *g.idleFlag && g.idleTimer && !g.idleTimer->isActive()) g.idleTimer->start();
    });
}

}  // namespace

GuiContext& guiContext()
{
    static GuiContext* context = new GuiContext;  // outlives static destructors: late handlers still run
    return *context;
}

void startGuiApplication(int& argc, char** argv, bool offscreen)
{
    guiContext();
    if (qApp) return;
    // Must come before the QApplication is made, which picks its platform plugin while being
    // constructed.
    if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);  // lives until the process ends
    QApplication::setQuitOnLastWindowClosed(false);
}

// Returns the status given to postQuit. When the quit was posted before this call, the loop is not
// entered at all.
int runMessageLoop()
{
    GuiContext& g = guiContext();
    QApplication::setQuitOnLastWindowClosed(false);
    hookDispatcher();
    if (!g.quitRequested) {
        QEventLoop loop;
        g.activeLoop = &loop;
        if (g.idleFlag && *g.idleFlag) armIdle();
        loop.exec();
        g.activeLoop = nullptr;
    }
    return g.quitStatus;
}

void postQuit(int status)
{
    GuiContext& g = guiContext();
    // The first request wins: postQuit(3) followed by postQuit(0) ends with 3.
    if (g.quitRequested) return;
    g.quitRequested = true;
    g.quitStatus = status;
    // Queued, so the handler that asked for the quit finishes before the loop is told to exit.
    QMetaObject::invokeMethod(
        qApp, [&g] { if (g.activeLoop) g.activeLoop->exit(g.quitStatus); }, Qt::QueuedConnection);
}

bool quitPosted() { return guiContext().quitRequested; }

void processEvents()
{
    GuiContext& g = guiContext();
    hookDispatcher();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // a zero timer started during that round fires on the next one
    if (g.idleFlag && *g.idleFlag && g.idleTimer && g.idleTimer->isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The clock is looked at between rounds, so a slow handler can run past `ms`; zero or less
// processes nothing.
void processEventsFor(int ms)
{
    GuiContext& g = guiContext();
    hookDispatcher();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (g.idleFlag && *g.idleFlag) armIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// Runs a loop of its own that is not stored as activeLoop, so postQuit does not cut the time
// short.
void runMessageLoopFor(int ms)
{
    GuiContext& g = guiContext();
    hookDispatcher();
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    if (g.idleFlag && *g.idleFlag) armIdle();
    loop.exec();
}

// Keeps the pointer `armed`, so that flag must outlive its use here. Nothing runs until the flag
// is true.
void setIdleStep(std::function<bool()> step, bool* armed)
{
    GuiContext& g = guiContext();
    g.idleStep = std::move(step);
    g.idleFlag = armed;
    ensureIdleTimer();
    hookDispatcher();
}

void armIdle()
{
    GuiContext& g = guiContext();
    if (!g.idleFlag) return;
    *g.idleFlag = true;
    ensureIdleTimer();
    if (!g.idleTimer->isActive()) g.idleTimer->start();
}

// Starts a repeating timer. The same owner and id reuse the existing QTimer: the handler is
// replaced and the interval starts afresh. `owner` serves only as a key and is never dereferenced.
void setTimer(const void* owner, int id, int intervalMs, std::function<void(int)> fire)
{
    GuiContext& g = guiContext();
    GuiTimer& e = g.timers[{owner, id}];
    e.fire = std::move(fire);
    if (!e.timer) {
        e.timer = new QTimer(qApp);
        // Captures the key instead of the entry, which may have been erased by the time the timer
        // fires.
        QObject::connect(e.timer, &QTimer::timeout, [&g, owner, id] {
            auto it = g.timers.find({owner, id});
            if (it == g.timers.end() || !it->second.fire) return;
            auto fire = it->second.fire;  // the handler may kill or re-arm this timer
            fire(id);
        });
    }
    e.timer->start(intervalMs < 0 ? 0 : intervalMs);
}

void killTimer(const void* owner, int id)
{
    GuiContext& g = guiContext();
    auto it = g.timers.find({owner, id});
    if (it == g.timers.end()) return;
    it->second.timer->stop();
    // Deleted later because this may be called from the timer's own handler, while its signal is
    // still being delivered.
    it->second.timer->deleteLater();
    g.timers.erase(it);
}

bool timerArmed(const void* owner, int id)
{
    GuiContext& g = guiContext();
    auto it = g.timers.find({owner, id});
    return it != g.timers.end() && it->second.timer->isActive();
}

void killTimers(const void* owner)
{
    GuiContext& g = guiContext();
    for (auto it = g.timers.begin(); it != g.timers.end();) {
        if (it->first.first == owner) {
            it->second.timer->stop();
            it->second.timer->deleteLater();
            it = g.timers.erase(it);
        } else {
            ++it;
        }
    }
}

void onTerminationRequest(std::function<void()> handler)
{
    GuiContext& g = guiContext();
    g.terminationHandler = std::move(handler);
    // The handler is replaced on each call, but the pipe and signal handlers are set up once.
    // Without an application only the handler is stored, and a later call does the rest.
    if (signalPipe[0] >= 0 || !qApp) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[16];
        // Empties the pipe first, so three signals that arrive together lead to one termination
        // call. The read ends because the pipe does not block.
        while (read(signalPipe[0], buf, sizeof buf) > 0) {
        }
        runTermination();
    });
    // Installed only after the pipe exists, since onSignal writes to it.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // The end of a desktop session reaches the same handler as the signals.
    if (auto* app = qobject_cast<QGuiApplication*>(qApp))
        QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { runTermination(); });
}

void simulateTerminationRequest() { runTermination(); }
