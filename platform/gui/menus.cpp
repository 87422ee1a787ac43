// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include "platform/gui/gui_private.h"

namespace {

// Turns a menu description into a Qt menu bar and keeps a binding that finds its actions by
// command id and its bar entries by position. buildMenuBar walks the top level and fillPopup the
// nested popups, while addCommand registers each command item and connects its click to the
// binding's `command`. The binding* functions work on any binding and accept a null one; the
// window functions check that the window is live and then pass its binding to them. A replaced
// binding is silenced at once but deleted from the event loop, because the command that replaces
// it may still be running inside it.
QString labelOf(const MenuItem& item)
{
    QString text = QString::fromStdString(item.text);
    // the key text after a tab is drawn in the menu's shortcut column, as on Windows
    if (!item.keyText.empty()) text += '\t' + QString::fromStdString(item.keyText);
    return text;
}

// Several items may carry the same id: each action is added to the id's list, while the check flag
// is kept once per id, so the item added last decides its initial value.
void addCommand(MenuBinding* b, QAction* a, const MenuItem& item)
{
    int id = item.id;
    b->actions[id].push_back(a);
    bool checked = item.flags & MenuChecked;
    b->checked[id] = checked;
    // An action is checkable just while it is checked, so a click on an unchecked item has no
    // state to toggle.
    a->setCheckable(checked);
    a->setChecked(checked);
    a->setEnabled(!(item.flags & MenuGrayed));
    a->setShortcutVisibleInContextMenu(true);
    QObject::connect(a, &QAction::triggered, [b, a, id] {
        // Qt flips a checkable action before it emits `triggered`. The recorded state is put back
        // here, so a click alone never changes a check mark: an item checked before the click is
        // checked again when the command runs, and the command decides through bindingCheck.
        bool want = b->checked[id];
        a->setCheckable(want);
        a->setChecked(want);
        // Nothing after the call touches `b` or `a`, which may belong to a replaced menu by then.
        auto command = b->command;  // the command may replace this very menu
        if (command) command(id);
    });
}

// Recurses for nested popups. Popups and separators get no entry under an id, so only command
// items can be found, checked or chosen by id.
void fillPopup(MenuBinding* b, QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItemKind::Separator:
            menu->addSeparator();
            break;
        case MenuItemKind::Popup: {
            QMenu* sub = menu->addMenu(labelOf(item));
            sub->setEnabled(!(item.flags & MenuGrayed));
            fillPopup(b, sub, item.items);
            break;
        }
        case MenuItemKind::Command:
            addCommand(b, menu->addAction(labelOf(item)), item);
            break;
        }
    }
}

}  // namespace

// ---- Bindings (windows and panels) -------------------------------------------------------

std::unique_ptr<MenuBinding> buildMenuBar(const Menu& menu, QWidget* parent, std::function<void(int)> command,
                                          std::function<void(int)> opening)
{
    auto b = std::make_unique<MenuBinding>();
    b->command = std::move(command);
    b->opening = std::move(opening);
    b->bar = new QMenuBar(parent);
    b->bar->setNativeMenuBar(false);
    // The handlers keep this plain pointer. Moving the unique_ptr to the caller leaves the binding
    // at the same address, but the binding must outlive whatever the bar can still signal.
    MenuBinding* raw = b.get();
    int position = 0;
    for (const MenuItem& item : menu.items) {
        if (item.kind == MenuItemKind::Popup) {
            QMenu* popup = b->bar->addMenu(labelOf(item));
            popup->setEnabled(!(item.flags & MenuGrayed));
            fillPopup(raw, popup, item.items);
            // `position` is captured by value, so each popup reports the index it had when the bar
            // was built.
            QObject::connect(popup, &QMenu::aboutToShow, [raw, position] {
                auto opening = raw->opening;
                if (opening) opening(position);
            });
            b->positions.push_back(popup->menuAction());
        } else if (item.kind == MenuItemKind::Separator) {
            // Separators take a slot too. Each item pushes exactly one action, which keeps the
            // index in `positions` equal to the position in the menu.
            b->positions.push_back(b->bar->addSeparator());
        } else {
            QAction* a = b->bar->addAction(labelOf(item));
            addCommand(raw, a, item);
            b->positions.push_back(a);
        }
        ++position;
    }
    return b;
}

void bindingCheck(MenuBinding* b, int id, bool checked)
{
    if (!b) return;
    auto it = b->actions.find(id);
    if (it == b->actions.end()) return;
    // The map is written along with the actions because the click handler restores the check mark
    // from it; changing the actions alone would be undone by the next click.
    b->checked[id] = checked;
    for (QAction* a : it->second) {
        a->setCheckable(checked);
        a->setChecked(checked);
    }
}

void bindingEnable(MenuBinding* b, int id, bool enabled)
{
    if (!b) return;
    auto it = b->actions.find(id);
    if (it == b->actions.end()) return;
    for (QAction* a : it->second) a->setEnabled(enabled);
}

bool bindingChecked(const MenuBinding* b, int id)
{
    if (!b) return false;
    auto it = b->checked.find(id);
    return it != b->checked.end() && it->second;
}

// With a repeated id the first action answers for all of them; bindingEnable keeps them alike. An
// unknown id counts as disabled.
bool bindingEnabled(const MenuBinding* b, int id)
{
    if (!b) return false;
    auto it = b->actions.find(id);
    return it != b->actions.end() && !it->second.empty() && it->second.front()->isEnabled();
}

std::string bindingText(const MenuBinding* b, int id)
{
    if (!b) return "";
    auto it = b->actions.find(id);
    if (it == b->actions.end() || it->second.empty()) return "";
    return it->second.front()->text().toStdString();
}

// Emits the signal that Qt sends before showing a popup, so the `opening` handler runs and nothing
// appears on screen. Commands and separators in the bar have no menu and are passed over.
void bindingOpen(MenuBinding* b, int position)
{
    if (!b || position < 0 || position >= int(b->positions.size())) return;
    if (QMenu* m = b->positions[size_t(position)]->menu()) emit m->aboutToShow();
}

bool bindingChoose(MenuBinding* b, int id)
{
    if (!b) return false;
    auto it = b->actions.find(id);
    if (it == b->actions.end() || it->second.empty() || !it->second.front()->isEnabled()) return false;
    // Goes through the same `triggered` handler as a click. The command may replace the menu, so
    // the result is a constant and `b` is not read again.
    it->second.front()->trigger();
    return true;
}

// ---- Window menus ----------------------------------------------------------------------------

void setWindowMenu(TopWindow* w, const Menu* menu)
{
    if (!isLiveWindow(w)) return;
    // the old bar may be running the command that replaces it: both go after this round
    destroyWindowMenu(w);
    if (!menu) {
        w->frame->setMenuWidget(nullptr);
        return;
    }
    // Both handlers test the window again when they run, since it can be gone by the time an
    // action fires.
    w->menu = buildMenuBar(
        *menu, w->frame, [w](int id) { if (isLiveWindow(w)) fire(w->events.command, id); },
        [w](int position) { if (isLiveWindow(w)) fire(w->events.menuOpening, position); });
    w->frame->setMenuBar(w->menu->bar);
}

void destroyWindowMenu(TopWindow* w)
{
    if (isLiveWindow(w) && w->menu) {
        // Releasing the binding leaves `w->menu` empty at once. With both handlers cleared, a late
        // signal from the old bar does nothing until the timer deletes the binding on a later turn
        // of the loop.
        MenuBinding* old = w->menu.release();
        old->command = nullptr;
        old->opening = nullptr;
        QTimer::singleShot(0, [old] { delete old; });
    }
}

bool windowHasMenu(const TopWindow* w) { return isLiveWindow(w) && w->menu; }
void checkMenuItem(TopWindow* w, int id, bool checked) { if (isLiveWindow(w)) bindingCheck(w->menu.get(), id, checked); }
void enableMenuItem(TopWindow* w, int id, bool enabled) { if (isLiveWindow(w)) bindingEnable(w->menu.get(), id, enabled); }
bool menuItemChecked(const TopWindow* w, int id) { return isLiveWindow(w) && bindingChecked(w->menu.get(), id); }
bool menuItemEnabled(const TopWindow* w, int id) { return isLiveWindow(w) && bindingEnabled(w->menu.get(), id); }
bool hasMenuItem(const TopWindow* w, int id) { return isLiveWindow(w) && w->menu && w->menu->actions.count(id); }
std::string menuItemText(const TopWindow* w, int id) { return isLiveWindow(w) ? bindingText(w->menu.get(), id) : ""; }
int menuBarCount(const TopWindow* w) { return isLiveWindow(w) && w->menu ? int(w->menu->positions.size()) : 0; }

std::string menuBarText(const TopWindow* w, int position)
{
    if (!isLiveWindow(w) || !w->menu || position < 0 || position >= int(w->menu->positions.size())) return "";
    return w->menu->positions[size_t(position)]->text().toStdString();
}

void openMenuPopup(TopWindow* w, int position) { if (isLiveWindow(w)) bindingOpen(w->menu.get(), position); }
bool chooseMenuItem(TopWindow* w, int id) { return isLiveWindow(w) && bindingChoose(w->menu.get(), id); }

// Builds a throwaway bar without handlers, draws it and its first-level popups into images, and
// copies the result to `out`. Nested popups are not opened.
bool renderMenu(const Menu& menu, Surface& out)
{
    std::unique_ptr<MenuBinding> b = buildMenuBar(menu, nullptr, {}, {});
    QMenuBar* bar = b->bar;
    bar->ensurePolished();
    QSize barSize = bar->sizeHint();
    bar->resize(barSize);
    struct Placed {
        QImage image;
        int x;
    };
    std::vector<Placed> popups;
    int right = 0, height = 0;
    for (QAction* a : b->positions) {
        QMenu* m = a->menu();
        if (!m) continue;
        m->ensurePolished();
        m->adjustSize();
        QImage img(m->sizeHint(), QImage::Format_RGB32);
        img.fill(Qt::white);
        m->resize(img.size());
        m->render(&img);
        // A popup starts under its bar entry unless the one before reaches too far. If the first
        // ends at 120 and the second entry starts at 40, the second popup is drawn at 128.
        int x = std::max(bar->actionGeometry(a).left(), right ? right + 8 : 0);
        right = x + img.width();
        height = std::max(height, img.height());
        popups.push_back({img, x});
    }
    // Six pixels separate the bar from the popups and four are left at the right and bottom: a bar
    // 22 high with a tallest popup of 200 gives 232.
    QImage whole(std::max(right, barSize.width()) + 4, barSize.height() + 6 + height + 4, QImage::Format_RGB32);
    whole.fill(QColor(224, 224, 224));
    {
        // The inner block ends the painter before the pixels of `whole` are read.
        QPainter p(&whole);
        QImage barImg(barSize, QImage::Format_RGB32);
        barImg.fill(Qt::white);
        bar->render(&barImg);
        p.drawImage(0, 0, barImg);
        for (const Placed& pl : popups) p.drawImage(pl.x, barSize.height() + 6, pl.image);
    }
    // The bar has no parent, so it is deleted by hand, and its popups go with it. The pointers in
    // `b` are stale from here on.
    delete bar;
    sizeSurface(out, whole.width(), whole.height(), 0);
    for (int y = 0; y < whole.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        // The mask drops the top byte that Qt fills in for RGB32, leaving 0xRRGGBB.
        for (int x = 0; x < whole.width(); ++x) out.pixels[size_t(y) * out.width + x] = row[x] & 0xffffffu;
    }
    return true;
}
