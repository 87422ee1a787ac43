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

#include <map>
#include <utility>

namespace {

QEventLoop* activeLoop = nullptr;
bool quitRequested = false;
int quitStatus = 0;

std::function<bool()> idleStep;
bool* idleFlag = nullptr;
QTimer* idleTimer = nullptr;
bool inIdleStep = false;
QMetaObject::Connection blockHook;

struct TimerEntry {
    QTimer* timer = nullptr;
    std::function<void(int)> fire;
};
std::map<std::pair<const void*, int>, TimerEntry> timers;

std::function<void()> terminationHandler;
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    char c = 1;
    // only async-signal-safe work here: the loop reads the byte and does the rest
    ssize_t n = write(signalPipe[1], &c, 1);
    (void)n;
}

void runTermination()
{
    if (terminationHandler) {
        auto h = terminationHandler;
        h();
    }
}

void runIdleRound()
{
    if (!idleFlag || !*idleFlag) {
        idleTimer->stop();
        return;
    }
    // a modal box runs its own loop: the program's idle work waits until it closes
    if (inIdleStep || QApplication::activeModalWidget()) return;
    inIdleStep = true;
    bool done = idleStep ? idleStep() : true;
    inIdleStep = false;
    if (done && idleFlag) *idleFlag = false;
    if (!idleFlag || !*idleFlag) idleTimer->stop();
}

void ensureIdleTimer()
{
    if (idleTimer) return;
    idleTimer = new QTimer(qApp);
    idleTimer->setInterval(0);
    QObject::connect(idleTimer, &QTimer::timeout, runIdleRound);
}

// Before the loop would wait: poll instead while work is armed.
void hookDispatcher()
{
    if (blockHook) return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) return;
    blockHook = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
        if (idleFlag && *idleFlag && idleTimer && !idleTimer->isActive()) idleTimer->start();
    });
}

}  // namespace

void startGuiApplication(int& argc, char** argv, bool offscreen)
{
    if (qApp) return;
    if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);  // lives until the process ends
    QApplication::setQuitOnLastWindowClosed(false);
}

int runMessageLoop()
{
    QApplication::setQuitOnLastWindowClosed(false);
    hookDispatcher();
    if (!quitRequested) {
        QEventLoop loop;
        activeLoop = &loop;
        if (idleFlag && *idleFlag) armIdle();
        loop.exec();
        activeLoop = nullptr;
    }
    return quitStatus;
}

void postQuit(int status)
{
    if (quitRequested) return;
    quitRequested = true;
    quitStatus = status;
    QMetaObject::invokeMethod(
        qApp, [] { if (activeLoop) activeLoop->exit(quitStatus); }, Qt::QueuedConnection);
}

bool quitPosted() { return quitRequested; }

void processEvents()
{
    hookDispatcher();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // a zero timer started during that round fires on the next one
    if (idleFlag && *idleFlag && idleTimer && idleTimer->isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void processEventsFor(int ms)
{
    hookDispatcher();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (idleFlag && *idleFlag) armIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

void setIdleStep(std::function<bool()> step, bool* armed)
{
    idleStep = std::move(step);
    idleFlag = armed;
    ensureIdleTimer();
    hookDispatcher();
}

void armIdle()
{
    if (!idleFlag) return;
    *idleFlag = true;
    ensureIdleTimer();
    if (!idleTimer->isActive()) idleTimer->start();
}

void setTimer(const void* owner, int id, int intervalMs, std::function<void(int)> fire)
{
    TimerEntry& e = timers[{owner, id}];
    e.fire = std::move(fire);
    if (!e.timer) {
        e.timer = new QTimer(qApp);
        QObject::connect(e.timer, &QTimer::timeout, [owner, id] {
            auto it = timers.find({owner, id});
            if (it == timers.end() || !it->second.fire) return;
            auto fire = it->second.fire;  // the handler may kill or re-arm this timer
            fire(id);
        });
    }
    e.timer->start(intervalMs < 0 ? 0 : intervalMs);
}

void killTimer(const void* owner, int id)
{
    auto it = timers.find({owner, id});
    if (it == timers.end()) return;
    it->second.timer->stop();
    it->second.timer->deleteLater();
    timers.erase(it);
}

bool timerArmed(const void* owner, int id)
{
    auto it = timers.find({owner, id});
    return it != timers.end() && it->second.timer->isActive();
}

void killTimers(const void* owner)
{
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == owner) {
            it->second.timer->stop();
            it->second.timer->deleteLater();
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void onTerminationRequest(std::function<void()> handler)
{
    terminationHandler = std::move(handler);
    if (signalPipe[0] >= 0 || !qApp) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[16];
        while (read(signalPipe[0], buf, sizeof buf) > 0) {
        }
        runTermination();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    if (auto* app = qobject_cast<QGuiApplication*>(qApp))
        QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { runTermination(); });
}

void simulateTerminationRequest() { runTermination(); }
