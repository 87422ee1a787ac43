// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <optional>

#include "platform/core/trace.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_private.h"

namespace {

int virtualKeyCommand(const AcceleratorTable& t, const KeyStroke& key)
{
    const char* name = virtualKeyName(key.virtualKey);
    return *name ? matchAccelerator(t, 0, name, key.modifiers) : 0;
}

int characterCommand(const AcceleratorTable& t, const KeyStroke& key)
{
    return key.character ? matchAccelerator(t, key.character, "", key.modifiers) : 0;
}

bool sendAcceleratorCommand(int command)
{
    if (command == 0) return false;
    TopWindow* target = guiContext().acceleratorTarget;
    if (isLiveWindow(target)) sendCommand(target, command);
    return true;
}

// Alt with a letter, a digit or a typed character. A menu bar's mnemonic for the window with
// the focus has taken such a key before the router sees it, so what is left opens nothing.
bool isMenuKey(const QKeyEvent* ke)
{
    Qt::KeyboardModifiers m = ke->modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    int k = ke->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return true;
    return !ke->text().isEmpty() && ke->text()[0].isPrint();
}

class KeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(o);
        if (qobject_cast<QMenuBar*>(widget)) return false;  // walking the menu bar after Alt
        if (qobject_cast<QMenu*>(widget)) return false;     // an open menu takes its mnemonics
        auto* ke = static_cast<QKeyEvent*>(e);
        traceStamp("key");
        KeyStroke key = keyStrokeFromQt(ke->key(), ke->modifiers(), ke->text());
        // Alt and a letter types nothing into a field and runs no character key (Alt+Q is not
        // Q); only a table entry for the key with Alt takes it
        if (isMenuKey(ke)) {
            const std::optional<AcceleratorTable>& table = guiContext().accelerators;
            if (table && !routeToPanel(widget) && !QApplication::activeModalWidget())
                sendAcceleratorCommand(virtualKeyCommand(*table, key));
            return true;
        }
        if (routeToPanel(widget)) return false;  // the panel's own keyboard navigation
        if (TopWindow* w = topWindowOf(widget)) return dispatchKeyToWindow(w, key);
        // other widgets of ours (panels outside the routing list) still see the accelerators
        const std::optional<AcceleratorTable>& accelerators = guiContext().accelerators;
        if (!accelerators || QApplication::activeModalWidget()) return false;
        if (sendAcceleratorCommand(virtualKeyCommand(*accelerators, key))) return true;
        return sendAcceleratorCommand(characterCommand(*accelerators, key));
    }
};

}  // namespace

void ensureKeyRouter()
{
    GuiContext& g = guiContext();
    if (g.keyRouter || !qApp) return;
    g.keyRouter = new KeyRouter(qApp);
    qApp->installEventFilter(g.keyRouter);
}

bool dispatchKeyToWindow(TopWindow* w, const KeyStroke& key)
{
    // a command may replace the table: each step looks at the current one
    const std::optional<AcceleratorTable>& accelerators = guiContext().accelerators;
    if (accelerators && sendAcceleratorCommand(virtualKeyCommand(*accelerators, key))) return true;
    if (isLiveWindow(w)) fire(w->events.keyDown, key);
    if (!key.character) return true;
    if (accelerators && sendAcceleratorCommand(characterCommand(*accelerators, key))) return true;
    if (isLiveWindow(w)) fire(w->events.character, key.character);
    return true;
}

void setAccelerators(const AcceleratorTable* table, TopWindow* target)
{
    ensureKeyRouter();
    GuiContext& g = guiContext();
    if (table)
        g.accelerators = *table;
    else
        g.accelerators.reset();
    g.acceleratorTarget = target;
}

void setRoutingPanels(const std::vector<Panel*>& panels)
{
    ensureKeyRouter();
    guiContext().routingPanels = panels;
}

void forgetRoutingPanel(const Panel* p)
{
    std::vector<Panel*>& routingPanels = guiContext().routingPanels;
    routingPanels.erase(std::remove(routingPanels.begin(), routingPanels.end(), p), routingPanels.end());
}

int translateKey(const AcceleratorTable& table, const KeyStroke& key)
{
    int c = virtualKeyCommand(table, key);
    return c ? c : characterCommand(table, key);
}

void sendKeyToWindow(TopWindow* w, const KeyStroke& key)
{
    if (!isLiveWindow(w)) return;
    // a real key event, so the application's router sees it as it sees typed keys
    QString text = key.character ? QString::fromUcs4(&key.character, 1) : QString();
    int qtKey = qtKeyOf(key.virtualKey);
    // A key without a virtual code takes the character's upper-case code, which is how Qt numbers
    // Latin-1 keys: ';' gives 0x3b, Key_Semicolon.
    if (!qtKey && key.character) qtKey = int(QChar::toUpper(key.character));
    QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiersOf(key.modifiers), text);
    // Delivered synchronously, so the event may live on the stack.
    QApplication::sendEvent(w->client, &press);
}
