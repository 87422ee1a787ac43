// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/panels.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <set>

#include "platform/gui/accelerators.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_private.h"
#include "platform/gui/loop.h"

namespace {

// Builds dialog-style panels from templates as Qt widgets and turns Qt's events back into ids,
// notification codes and coordinates for the panel's handlers. createPanel enters the panel in the
// shared livePanels set, makes a dialog with a client widget inside it, and places the controls
// after scaling dialog units by the panel's font. From then on the controls' signals pass through
// sendPanelCommand or the scroll handler, and callers reach a control by id through findCtl. A
// handler may destroy the panel that called it, so a panel pointer is looked up with live before
// it is used. destroyPanel takes the panel out of the set and frees it at once, while the widgets
// and the menu binding go later from the event loop.
class PanelDialog;
class PanelClient;

// One control of the template. The widget belongs to Qt's parent chain under the client, so this
// entry never deletes it.
struct Control {
    int id;
    ControlKind kind;
    QWidget* widget;
};

}  // namespace

struct Panel {
    std::string name;
    // Both widgets outlive the panel for a moment: destroyPanel clears their back pointers and
    // lets Qt delete the dialog, and the client with it, later.
    PanelDialog* dialog = nullptr;
    PanelClient* client = nullptr;
    PanelEvents events;
    DialogFont font;
    // Set only when the template asks for a child and there is an owner. It decides whether
    // positions count from the owner's client or from the screen, and whether the window frame is
    // part of them.
    bool child = false;
    bool watchingFrame = false;  // the desktop's frame is awaited for `events.framed`
    // The size worked out from the template. Later sizes are read from the client widget, not from
    // here.
    int clientWidth = 0, clientHeight = 0;
    std::vector<Control> controls;  // template order; ids may repeat (first one answers)
    // The groups are children of the client, and these are plain pointers to them.
    std::vector<QButtonGroup*> radioGroups;
    std::unique_ptr<MenuBinding> menu;
    // What the last paint of the client left here; grabPanel hands out a copy.
    Surface background;
};

namespace {

// Looks the address up in the set without following it, so it can be asked about a panel that is
// already freed.
bool live(const Panel* p) { return p && guiContext().livePanels.count(p); }

// Buttons other than right and middle, the side buttons of a mouse included, are reported as left.
MouseButton buttonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

// Buttons, edits, lists, menus and the keyboard all report through here. A panel that is gone or
// has no command handler drops the notification.
void sendPanelCommand(Panel* p, int id, int code)
{
    if (!live(p) || !p->events.command) return;
    auto command = p->events.command;  // the handler may destroy or rebuild the panel
    command(id, code);
}

class PanelClient : public QWidget {
public:
    PanelClient(Panel* p, QWidget* parent) : QWidget(parent), panel(p)
    {
        // Without tracking, Qt would report moves only while a button is held.
        setMouseTracking(true);
        // paintEvent covers the whole client from `background`, so Qt need not erase it first,
        // which would flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Panel* panel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!live(panel)) return;
        QColor face = palette().color(QPalette::Window);
        // The surface is prepared in the panel's face colour before each paint, so the handler
        // draws on a plain ground of the client's current size.
        sizeSurface(panel->background, width(), height(), rgb(face.red(), face.green(), face.blue()));
        if (panel->events.paint) {
            auto paint = panel->events.paint;
            paint(panel->background);
        }
        // The paint handler may have destroyed the panel. destroyPanel sets `panel` to null and
        // leaves this widget alive until later, which is what makes the second test possible.
        if (!live(panel)) return;
        QPainter painter(this);
        QImage img = surfaceImage(panel->background);
        if (!img.isNull()) painter.drawImage(0, 0, img);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (live(panel)) fire(panel->events.mouseDown, buttonOf(e->button()), int(e->position().x()), int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (live(panel)) fire(panel->events.mouseUp, buttonOf(e->button()), int(e->position().x()), int(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!live(panel) || !panel->events.mouseMove) return;
        // The held buttons come from `buttons()`, the state during the move, since `button()`
        // names no button for a move event.
        unsigned held = 0;
        if (e->buttons() & Qt::LeftButton) held |= MouseLeftHeld;
        if (e->buttons() & Qt::RightButton) held |= MouseRightHeld;
        if (e->buttons() & Qt::MiddleButton) held |= MouseMiddleHeld;
        fire(panel->events.mouseMove, int(e->position().x()), int(e->position().y()), held);
    }
};

// Has no Q_OBJECT macro, so routeToPanel recognises it by dynamic_cast and not by qobject_cast.
class PanelDialog : public QDialog {
public:
    PanelDialog(Panel* p, QWidget* parent, Qt::WindowFlags f) : QDialog(parent, f), panel(p) {}
    Panel* panel;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The event is refused before anything else, so Qt leaves the window open and the handler
        // decides. A `closeRequested` handler comes first, then `command` with IdCancel; with
        // neither, the panel is just hidden.
        e->ignore();
        if (!live(panel)) return;
        if (panel->events.closeRequested) {
            auto close = panel->events.closeRequested;
            close();
        } else if (panel->events.command) {
            sendPanelCommand(panel, IdCancel, NotifyClicked);  // what a dialog's close box sends
        } else {
            hide();
        }
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!live(panel)) return;
        // Handled here so that QDialog's own treatment of Escape and Enter is not reached.
        if (e->key() == Qt::Key_Escape) {
            sendPanelCommand(panel, IdCancel, NotifyClicked);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // A focused push button takes Enter before the default one. If it is disabled, the key
            // is still used up and nothing is sent.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
                if (b->isEnabled()) b->click();
                return;
            }
            // Looks for the first default button that is enabled and visible. If there is none,
            // Enter sends IdOk even when no control has that id.
            for (const Control& c : panel->controls)
                if (auto* b = qobject_cast<QPushButton*>(c.widget); b && b->isDefault() && b->isEnabled() && b->isVisible()) {
                    b->click();
                    return;
                }
            sendPanelCommand(panel, IdOk, NotifyClicked);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void moveEvent(QMoveEvent*) override
    {
        if (live(panel)) fire(panel->events.moved);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // A resize can arrive before createPanel has made the client, and after destroyPanel has
        // cleared `panel`.
        if (!live(panel) || !panel->client) return;
        // The client's own offset serves as the height of the menu bar, so setPanelMenu must move
        // the client before it resizes the dialog.
        int top = panel->client->y();
        int w = width(), h = std::max(0, height() - top);
        if (panel->menu) panel->menu->bar->setGeometry(0, 0, w, top);
        // Stops a resize that changes only the bar's share from being reported. With a bar of 22
        // above a client of 200, the dialog becomes 222 high, 222 - 22 is still 200, and `resized`
        // is not sent.
        if (w == panel->client->width() && h == panel->client->height()) return;
        panel->client->resize(w, h);
        fire(panel->events.resized, w, h);
    }
    // Qt's own accept and reject would close the panel behind the program's back
    void accept() override { sendPanelCommand(panel, IdOk, NotifyClicked); }
    void reject() override { sendPanelCommand(panel, IdCancel, NotifyClicked); }
};

// Labels show '&' mnemonics underlined on Windows; here the marker is dropped and "&&" kept as '&'.
QString withoutMnemonic(const std::string& text)
{
    QString out;
    QString in = QString::fromStdString(text);
    for (int i = 0; i < in.size(); ++i) {
        // "&File" gives "File" and "A && B" gives "A & B". A lone '&' at the very end has no
        // letter to mark and is kept.
        if (in[i] == '&' && i + 1 < in.size()) {
            if (in[i + 1] == '&') out += '&';
            ++i;
            if (in[i] != '&') out += in[i];
            continue;
        }
        out += in[i];
    }
    return out;
}

// A group frame's top line runs through the middle of its title, as the layouts expect: their
// first row of boxes stands 10 units below the group's top, under a title drawn above the line
int groupLineTop(const QFontMetrics& fm) { return fm.height() / 2; }

// An etched group frame with its title on the top line, in place of the style's own (which puts
// the title above the line and the line over the layouts' first row)
class GroupFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFontMetrics fm(font());
        const int top = groupLineTop(fm), w = width(), h = height();
        const QColor dark = palette().color(QPalette::Mid), light = palette().color(QPalette::Light);
        painter.setPen(dark);
        // A one-pixel outline drawn with these sizes ends at w - 2 and h - 2. The light lines then
        // run just inside it at the top and left and just outside it at the bottom and right,
        // which gives the etched look.
        painter.drawRect(0, top, w - 2, h - top - 2);
        painter.setPen(light);
        painter.drawLine(1, top + 1, w - 3, top + 1);
        painter.drawLine(1, top + 1, 1, h - 3);
        painter.drawLine(0, h - 1, w - 1, h - 1);
        painter.drawLine(w - 1, top, w - 1, h - 1);
        const QString text = withoutMnemonic(title().toStdString());
        if (text.isEmpty()) return;
        // The title starts 6 pixels in and gets 2 pixels of air on each side, but never reaches
        // into the last 6 pixels of the width. The band is filled first so that the frame's line
        // does not run through the text.
        QRect band(6, 0, std::min(fm.horizontalAdvance(text) + 4, std::max(0, w - 12)), fm.height());
        painter.fillRect(band, palette().window());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
};

// Multiplies in 64 bits, so the product of two ints cannot overflow before the division. `c` must
// be positive. mulDiv(8, 96, 72) is (768 + 36) / 72 = 11, and mulDiv(-3, 6, 4) is (-18 - 2) / 4 =
// -5.
int mulDiv(int a, int b, int c)
{
    long long v = (long long)a * b;
    // rounds half away from zero, as MulDiv does
    return int(v >= 0 ? (v + c / 2) / c : (v - c / 2) / c);
}

// Measuring and drawing both use this font, so the checks of label widths agree with what the
// panel shows. A point size of zero or less counts as 8, which gives 11 pixels.
QFont panelFont(const DialogFont& f)
{
    QFont font(QString::fromStdString(substituteFontFamilyName(f.face)));
    font.setStyleHint(QFont::SansSerif);
    // the substitute is a little wider than the layouts' own bitmap sans of the same cell
    font.setStretch(93);
    // points at the 96 dots per inch of the layouts' screens, whatever this screen reports
    font.setPixelSize(std::max(1, mulDiv(f.pointSize > 0 ? f.pointSize : 8, 96, 72)));
    return font;
}

// The template may repeat an id, as for labels that are never addressed, and the first entry wins.
// The result points into `controls` and is null for a dead panel or an unknown id, which lets the
// functions by id do without a check of their own.
const Control* findCtl(const Panel* p, int id)
{
    if (!live(p)) return nullptr;
    for (const Control& c : p->controls)
        if (c.id == id) return &c;
    return nullptr;
}

QAbstractButton* buttonOfControl(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    return c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
}

QButtonGroup* exclusiveGroupOf(QAbstractButton* b) { return b ? b->group() : nullptr; }

// Makes the widget for one template entry and connects its signals, leaving geometry and
// visibility to createPanel. `radioGroup` is carried from call to call, so that consecutive radio
// buttons share a group until a new one starts.
QWidget* makeControl(Panel* p, const DialogControl& dc, QWidget* parent, QButtonGroup*& radioGroup, bool groupStart)
{
    int id = dc.id;
    QString label = QString::fromStdString(dc.text);
    QWidget* w = nullptr;
    switch (dc.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* b = new QPushButton(label, parent);
        // Otherwise Qt would let any focused button of a dialog act as the default, and
        // keyPressEvent looks for the default button of the template.
        b->setAutoDefault(false);
        b->setDefault(dc.kind == ControlKind::DefaultPushButton);
        // `clicked` comes from the user or from click(), not from setChecked, so checkControl
        // changes a state without sending a command.
        QObject::connect(b, &QPushButton::clicked, [p, id] { sendPanelCommand(p, id, NotifyClicked); });
        w = b;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(label, parent);
        QObject::connect(b, &QCheckBox::clicked, [p, id] { sendPanelCommand(p, id, NotifyClicked); });
        w = b;
        break;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(label, parent);
        // Qt would make all radio buttons under one parent exclusive. Here they share the client
        // as parent and the template's groups divide them, so the button group does the job alone.
        b->setAutoExclusive(false);
        if (groupStart || !radioGroup) {
            radioGroup = new QButtonGroup(parent);
            radioGroup->setExclusive(true);
            p->radioGroups.push_back(radioGroup);
        }
        radioGroup->addButton(b);
        QObject::connect(b, &QRadioButton::clicked, [p, id] { sendPanelCommand(p, id, NotifyClicked); });
        w = b;
        break;
    }
    case ControlKind::GroupBox:
        w = new GroupFrame(label, parent);
        break;
    case ControlKind::Edit:
        if (dc.style & ControlMultiLine) {
            auto* e = new QPlainTextEdit(parent);
            e->setReadOnly(dc.style & ControlReadOnly);
            // The first text is set before the signal is connected, so building the panel sends no
            // NotifyChange. Later changes do, whether typed or made by setControlText.
            e->setPlainText(label);
            QObject::connect(e, &QPlainTextEdit::textChanged, [p, id] { sendPanelCommand(p, id, NotifyChange); });
            w = e;
        } else {
            auto* e = new QLineEdit(label, parent);
            e->setReadOnly(dc.style & ControlReadOnly);
            e->setFrame(true);
            if (dc.style & ControlNumber)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
            QObject::connect(e, &QLineEdit::textChanged, [p, id] { sendPanelCommand(p, id, NotifyChange); });
            w = e;
        }
        break;
    case ControlKind::StaticLeft:
    case ControlKind::StaticCenter:
    case ControlKind::StaticRight: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);  // labels such as "<< Left" are text, never markup
        l->setText(withoutMnemonic(dc.text));
        // The label shows the text without its markers, and the property keeps the original so
        // that controlText can return it.
        l->setProperty("rawText", label);
        Qt::Alignment a = dc.kind == ControlKind::StaticLeft ? Qt::AlignLeft
                          : dc.kind == ControlKind::StaticCenter ? Qt::AlignHCenter : Qt::AlignRight;
        l->setAlignment(a | Qt::AlignTop);
        l->setWordWrap(true);
        if (dc.style & ControlBorder) l->setFrameShape(QFrame::Box);
        w = l;
        break;
    }
    case ControlKind::Frame: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Plain);
        w = f;
        break;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        // In a sorted list a new item may land anywhere, so callers need the row that listAdd
        // returns.
        if (dc.style & ControlSort) l->setSortingEnabled(true);
        QObject::connect(l, &QListWidget::currentRowChanged, [p, id] { sendPanelCommand(p, id, NotifySelChange); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [p, id] { sendPanelCommand(p, id, NotifyDoubleClick); });
        w = l;
        break;
    }
    case ControlKind::ComboBox: {
        auto* c = new QComboBox(parent);
        // `activated` is sent when the user picks an entry and not when the program sets the
        // index, so listSelect needs no signal blocker for a combo box.
        QObject::connect(c, &QComboBox::activated, [p, id] { sendPanelCommand(p, id, NotifySelChange); });
        w = c;
        break;
    }
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar: {
        auto* s = new QScrollBar(dc.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, parent);
        QObject::connect(s, &QScrollBar::actionTriggered, [p, id, s](int action) {
            // Stays -1 for an action without a code, and nothing is sent then.
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = ScrollLineUp; break;
            case QAbstractSlider::SliderSingleStepAdd: code = ScrollLineDown; break;
            case QAbstractSlider::SliderPageStepSub: code = ScrollPageUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = ScrollPageDown; break;
            case QAbstractSlider::SliderToMinimum: code = ScrollTop; break;
            case QAbstractSlider::SliderToMaximum: code = ScrollBottom; break;
            case QAbstractSlider::SliderMove: code = ScrollThumbTrack; break;
            default: break;
            }
            // Qt emits this signal after moving the slider position but before taking it over as
            // the value, so sliderPosition() is the new place and value() would be the old one.
            if (code >= 0 && live(p)) fire(p->events.scroll, id, code, s->sliderPosition());
        });
        // Letting go of the thumb is reported as a separate final position, after the tracking
        // codes of the drag.
        QObject::connect(s, &QScrollBar::sliderReleased, [p, id, s] {
            if (live(p)) fire(p->events.scroll, id, ScrollThumbPosition, s->sliderPosition());
        });
        w = s;
        break;
    }
    case ControlKind::Custom:
        w = new QWidget(parent);
        break;
    }
    if (dc.kind == ControlKind::GroupBox || dc.kind == ControlKind::Frame || dc.kind == ControlKind::Custom ||
        dc.kind == ControlKind::StaticLeft || dc.kind == ControlKind::StaticCenter || dc.kind == ControlKind::StaticRight)
        w->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the panel, as on Windows
    if (dc.style & ControlDisabled) w->setEnabled(false);
    // A button without a tab stop is skipped by the Tab key but still takes the focus when
    // clicked.
    if (!(dc.style & ControlTabStop) && qobject_cast<QAbstractButton*>(w)) w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

QWidget* ownerWidget(TopWindow* owner) { return owner ? static_cast<QWidget*>(owner->frame) : nullptr; }

}  // namespace

// ---- Dialog units ------------------------------------------------------------------------

void dialogBaseUnits(const DialogFont& font, int& baseX, int& baseY)
{
    const QFont f = panelFont(font);
    QFontMetrics fm(f);
    int cx = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX = (cx / 26 + 1) / 2;
    // rows as tall as the layouts' own sans (a 13-pixel cell at 8 points), which the substitute
    // draws in fewer pixels
    baseY = std::max(fm.height(), mulDiv(f.pixelSize(), 6, 5));
    if (baseX < 1) baseX = 1;
    if (baseY < 1) baseY = 1;
}

WindowRect dialogUnitsToPixels(const DialogFont& font, const DialogRect& r)
{
    int bx, by;
    dialogBaseUnits(font, bx, by);
    // Four horizontal units make one baseX and eight vertical units one baseY. With bases 6 and
    // 13, a place at (10, 10) is at 15 and 16 pixels. Position and size are rounded separately,
    // and the far edges are their sum.
    int x = mulDiv(r.x, bx, 4), y = mulDiv(r.y, by, 8);
    return {x, y, x + mulDiv(r.width, bx, 4), y + mulDiv(r.height, by, 8)};
}

// Checks the labels against their boxes without creating any widget, and returns one line of text
// for each that is too wide. Kinds that show no fixed label, and labels that are empty once the
// markers are dropped, are passed over.
std::vector<std::string> labelsThatDoNotFit(const DialogTemplate& tmpl)
{
    std::vector<std::string> out;
    QFontMetrics fm(panelFont(tmpl.font));
    for (const DialogControl& c : tmpl.controls) {
        // `room` is the width left for text after the parts a control draws itself.
        int room = 0;
        bool wraps = false;
        WindowRect r = dialogUnitsToPixels(tmpl.font, c.rect);
        switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: room = r.width() - 4; break;  // the frame
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: room = r.width() - 18; break;  // the box and its gap
        case ControlKind::GroupBox: room = r.width() - 12; break;
        case ControlKind::StaticLeft:
        case ControlKind::StaticCenter:
        case ControlKind::StaticRight: room = r.width(); wraps = true; break;
        default: continue;
        }
        QString text = withoutMnemonic(c.text);
        if (text.isEmpty()) continue;
        // A label 40 pixels high in a font of 13 has room for three lines, so with a width of 100
        // it may need up to 300 pixels in all. A box lower than one line still counts as one.
        int lines = wraps ? std::max(1, r.height() / std::max(1, fm.height())) : 1;
        int need = fm.horizontalAdvance(text);
        int longestWord = 0;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) longestWord = std::max(longestWord, fm.horizontalAdvance(word));
        // a wrapping label fits when its longest word does and its lines hold the rest
        bool fits = wraps ? longestWord <= room && need <= room * lines : need <= room;
        if (fits) continue;
        char buf[512];
        // snprintf cuts a long label at the buffer's end, so an entry has at most 511 bytes.
        snprintf(buf, sizeof buf, "id %d \"%s\" needs %d px, has %d px", c.id, c.text.c_str(),
                 wraps && longestWord > room ? longestWord : need, room);
        out.push_back(buf);
    }
    return out;
}

// The part of a group inside both lines of its frame. With a font 14 high the top line is at 7, so
// the inside starts 9 pixels below the group's top; the other sides lose the 2 pixels that
// GroupFrame draws.
WindowRect groupFrameInside(const DialogFont& font, const WindowRect& group)
{
    const int top = groupLineTop(QFontMetrics(panelFont(font)));
    return {group.left + 2, group.top + top + 2, group.right - 2, group.bottom - 2};
}

// Estimates where each label's text stands inside its control, in client pixels, so that overlaps
// can be found without showing the panel. The insets are those of labelsThatDoNotFit.
std::vector<LabelBox> labelBoxes(const DialogTemplate& tmpl)
{
    std::vector<LabelBox> out;
    QFontMetrics fm(panelFont(tmpl.font));
    for (const DialogControl& c : tmpl.controls) {
        QString text = withoutMnemonic(c.text);
        if (text.isEmpty()) continue;
        WindowRect r = dialogUnitsToPixels(tmpl.font, c.rect);
        // the width the glyphs take (fallback faces included), the height of the font's cell
        int need = std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width());
        int tall = fm.height();
        // The starting guess is a single line at the top left, cut to the control; the cases below
        // shift it or make it larger.
        int left = r.left, width = std::min(need, r.width()), top = r.top, height = std::min(tall, r.height());
        switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            width = std::min(need, std::max(0, r.width() - 4));
            // Centres the text: in a button 75 wide, a label of 30 starts 22 pixels from the left
            // edge.
            left = r.left + (r.width() - width) / 2;
            top = r.top + (r.height() - height) / 2;
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            left = r.left + 18;
            width = std::min(need, std::max(0, r.width() - 18));
            top = r.top + (r.height() - height) / 2;
            break;
        case ControlKind::GroupBox:
            left = r.left + 6;
            width = std::min(need, std::max(0, r.width() - 12));
            break;
        case ControlKind::StaticLeft:
            // Text wider than the label wraps, so its box grows to the whole lines that fit: at a
            // height of 40 and a cell of 13, three lines make 39.
            if (need > r.width()) height = std::min(r.height(), tall * std::max(1, r.height() / std::max(1, tall)));
            break;
        case ControlKind::StaticCenter: left = r.left + (r.width() - width) / 2; break;
        case ControlKind::StaticRight: left = r.right - width; break;
        default: continue;
        }
        out.push_back({c.id, c.text, {left, top, left + width, top + height}});
    }
    return out;
}

// Walks up from the widget to the nearest panel and asks whether that one is among the routing
// panels. A child panel that is not listed ends the search, even if a panel around it is.
bool routeToPanel(QWidget* widget)
{
    for (QWidget* q = widget; q; q = q->parentWidget()) {
        if (auto* d = dynamic_cast<PanelDialog*>(q)) {
            for (Panel* p : guiContext().routingPanels)
                if (p == d->panel) return true;
            return false;
        }
    }
    return false;
}

// ---- Panels ------------------------------------------------------------------------------

Panel* createPanel(const DialogTemplate& tmpl, TopWindow* owner, PanelEvents events)
{
    // The end of the program is left to postQuit; otherwise closing the last window would make Qt
    // quit by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    ensureKeyRouter();
    auto* p = new Panel;
    // Registered before any widget exists, because events that arrive during construction are
    // dropped for a panel that is not live.
    guiContext().livePanels.insert(p);
    p->name = tmpl.name;
    p->events = std::move(events);
    p->font = tmpl.font;
    // A child template without an owner becomes a window of its own, so the code below may use
    // `owner` freely wherever `child` is set.
    p->child = (tmpl.style & DialogChild) && owner;

    Qt::WindowFlags flags;
    if (!p->child) {
        // CustomizeWindowHint turns off Qt's default decorations, so only the ones the template
        // names are added.
        flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (tmpl.style & DialogCaption) flags |= Qt::WindowTitleHint;
        if (tmpl.style & DialogSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (tmpl.style & DialogMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
        if (!(tmpl.style & DialogCaption)) flags |= Qt::FramelessWindowHint;
    }
    QWidget* parent = p->child ? static_cast<QWidget*>(owner->client) : ownerWidget(owner);
    p->dialog = new PanelDialog(p, parent, flags);
    p->dialog->setModal(false);
    p->dialog->setSizeGripEnabled(false);
    p->dialog->setWindowTitle(QString::fromStdString(tmpl.caption));
    p->dialog->setFont(panelFont(tmpl.font));

    WindowRect size = dialogUnitsToPixels(tmpl.font, tmpl.rect);
    p->clientWidth = size.width();
    p->clientHeight = size.height();
    p->client = new PanelClient(p, p->dialog);
    p->client->setGeometry(0, 0, p->clientWidth, p->clientHeight);

    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> boxes;
    for (const DialogControl& dc : tmpl.controls) {
        bool groupStart = dc.style & ControlGroup;
        if (groupStart || dc.kind != ControlKind::RadioButton) {
            // Only the group flag ends a run of radio buttons. Another control between two of
            // them, without that flag, leaves both in the same group.
            if (groupStart) radioGroup = nullptr;
        }
        QWidget* w = makeControl(p, dc, p->client, radioGroup, groupStart);
        WindowRect r = dialogUnitsToPixels(tmpl.font, dc.rect);
        int height = r.height();
        if (dc.kind == ControlKind::ComboBox)  // the template's height is that of the open list
            height = std::min(height, w->sizeHint().height());
        w->setGeometry(r.left, r.top, std::max(1, r.width()), std::max(1, height));
        // The controls are shown while the dialog is still hidden, which only marks them as
        // wanted. They appear with the dialog, and controlShown can tell them from hidden ones
        // meanwhile.
        if (!(dc.style & ControlHidden)) w->show();
        else w->hide();
        if (dc.kind == ControlKind::GroupBox || dc.kind == ControlKind::Frame) boxes.push_back(w);
        // Pushed in the order of the template, which is the order in which findCtl searches.
        p->controls.push_back({dc.id, dc.kind, w});
    }
    for (QWidget* b : boxes) b->lower();  // frames lie under the controls they surround

    if (tmpl.style & DialogThickFrame) {
        p->dialog->resize(p->clientWidth, p->clientHeight);
    } else {
        // Equal minimum and maximum sizes mark a panel as fixed. setPanelRect and setPanelMenu
        // recognise it by that test.
        p->dialog->setFixedSize(p->clientWidth, p->clientHeight);
    }
    // template position counts from the owner's client origin
    WindowRect at = size;
    // A child is placed by Qt within its parent, so only a panel with its own window needs screen
    // coordinates. Without an owner, the template's position counts from the screen.
    if (owner && !p->child) {
        QPoint origin = owner->client->mapToGlobal(QPoint(0, 0));
        at.left += origin.x();
        at.top += origin.y();
    }
    p->dialog->move(at.left, at.top);
    // Shown last, when size, place and controls are settled.
    if (tmpl.style & DialogVisible) p->dialog->show();
    return p;
}

// The order matters: the `destroyed` handler runs while the panel is still live and can read its
// controls; after that, timers and key routing are dropped and the panel leaves the set, so events
// caused by hiding the dialog find nothing to call.
void destroyPanel(Panel* p)
{
    if (!live(p)) return;
    if (p->events.destroyed) {
        auto destroyed = std::move(p->events.destroyed);
        destroyed();
    }
    killTimers(p);
    forgetRoutingPanel(p);
    guiContext().livePanels.erase(p);
    if (p->menu) {
        // The binding outlives the panel until the timer runs, and its handlers hold a pointer to
        // the panel, so they are cleared first.
        p->menu->command = nullptr;
        p->menu->opening = nullptr;
    }
    p->dialog->hide();
    p->dialog->panel = nullptr;
    p->client->panel = nullptr;
    p->dialog->deleteLater();  // we may be inside one of its handlers
    MenuBinding* menu = p->menu.release();
    if (menu) QTimer::singleShot(0, [menu] { delete menu; });
    delete p;
}

void destroyPanelsOwnedBy(const QWidget* frame, const QWidget* client)
{
    // Collected first, because destroyPanel erases from the set this loop walks. A `destroyed`
    // handler may take other panels with it; destroyPanel ignores those when their turn comes.
    std::vector<Panel*> owned;
    for (const Panel* p : guiContext().livePanels) {
        QWidget* parent = p->dialog->parentWidget();
        if (parent && (parent == frame || parent == client)) owned.push_back(const_cast<Panel*>(p));
    }
    for (Panel* p : owned) destroyPanel(p);
}

void setPanelEvents(Panel* p, PanelEvents events)
{
    if (live(p)) p->events = std::move(events);
}

void sendCommandToPanel(Panel* p, int id, int notification) { sendPanelCommand(p, id, notification); }

void showPanel(Panel* p, bool show)
{
    if (!live(p)) return;
    if (!show) {
        p->dialog->hide();
        return;
    }
    p->dialog->show();
    // a desktop frames a panel a little after it maps, and its outer rectangle grows by the frame
    if (!p->child && p->events.framed && !p->watchingFrame && !windowFramed(p->dialog)) {
        p->watchingFrame = true;
        auto ended = [p] { if (live(p)) p->watchingFrame = false; };
        watchForFrame(p->dialog, [p, ended] { ended(); if (live(p)) fire(p->events.framed); }, ended);
    }
}

bool panelVisible(const Panel* p) { return live(p) && p->dialog->isVisible(); }

void raisePanel(Panel* p)
{
    if (live(p)) p->dialog->raise();
}

void setPanelTitle(Panel* p, const std::string& title)
{
    if (live(p)) p->dialog->setWindowTitle(QString::fromStdString(title));
}

std::string panelTitle(const Panel* p) { return live(p) ? p->dialog->windowTitle().toStdString() : ""; }
std::string panelName(const Panel* p) { return live(p) ? p->name : ""; }

WindowRect panelRect(const Panel* p)
{
    if (!live(p)) return {};
    // A child has no frame, so its rectangle is in the owner's client coordinates. For a window
    // the frame's margins are added on all sides.
    QRect r = p->child ? p->dialog->geometry() : p->dialog->geometry().marginsAdded(windowFrame(p->dialog));
    // Right and bottom are computed from the size, because QRect's own right() and bottom() lie
    // one pixel short of the edge.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void movePanel(Panel* p, int left, int top)
{
    if (!live(p)) return;
    if (p->child) {
        p->dialog->move(left, top);
        return;
    }
    // the frame's corner at (left, top), the same kind of place panelRect reads back
    QMargins m = windowFrame(p->dialog);
    // With a frame of 4 at the left and 30 at the top, a move to (100, 100) puts the inner window
    // at (104, 130), and panelRect then returns (100, 100).
    p->dialog->setGeometry(QRect(QPoint(left + m.left(), top + m.top()), p->dialog->size()));
}

void setPanelRect(Panel* p, const WindowRect& r)
{
    // Empty and inverted rectangles are ignored, and the panel keeps its place and size.
    if (!live(p) || r.width() <= 0 || r.height() <= 0) return;
    bool fixed = p->dialog->minimumSize() == p->dialog->maximumSize();
    if (p->child) {
        p->dialog->move(r.left, r.top);
        // resize() cannot leave the limits of a fixed window, so the limits themselves are moved.
        if (fixed) p->dialog->setFixedSize(r.width(), r.height());
        else p->dialog->resize(r.width(), r.height());
        return;
    }
    placeOuter(p->dialog, r, fixed);
}

void panelClientSize(const Panel* p, int& width, int& height)
{
    width = live(p) ? p->client->width() : 0;
    height = live(p) ? p->client->height() : 0;
}

void invalidatePanel(Panel* p)
{
    // Only asks for a repaint, and Qt merges several requests into one. updatePanelNow below
    // paints before it returns, and does nothing for a client that is not visible.
    if (live(p)) p->client->update();
}

void updatePanelNow(Panel* p)
{
    if (live(p) && p->client->isVisible()) p->client->repaint();
}

void focusPanel(Panel* p)
{
    if (!live(p) || !p->dialog->isVisible()) return;
    p->dialog->activateWindow();
    p->dialog->setFocus(Qt::OtherFocusReason);
}

bool grabPanel(Panel* p, Surface& out)
{
    if (!live(p)) return false;
    // Gives the client's own drawing without the controls, as of its last paint. renderPanel draws
    // the dialog afresh with menu bar and controls.
    out = p->background;
    return true;
}

bool renderPanel(Panel* p, Surface& out)
{
    if (!live(p)) return false;
    QWidget* what = p->dialog;
    // The size is the dialog's without the desktop's frame, so the title bar is not in the
    // picture.
    QImage img(what->size(), QImage::Format_RGB32);
    img.fill(what->palette().color(QPalette::Window));
    what->ensurePolished();
    what->render(&img);
    sizeSurface(out, img.width(), img.height(), 0);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) out.pixels[size_t(y) * out.width + x] = row[x] & 0xffffffu;
    }
    return true;
}

// ---- Controls ----------------------------------------------------------------------------

bool hasControl(const Panel* p, int id) { return findCtl(p, id) != nullptr; }

bool controlRect(const Panel* p, int id, WindowRect& r)
{
    const Control* c = findCtl(p, id);
    if (!c) return false;
    // The rectangle counts from the client's corner, below a menu bar if there is one.
    QRect g = c->widget->geometry();
    r = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

void setControlText(Panel* p, int id, const std::string& text)
{
    const Control* c = findCtl(p, id);
    if (!c) return;
    QString t = QString::fromStdString(text);
    QWidget* w = c->widget;
    // Changing the text of an edit here sends NotifyChange as typing does, so a handler that sets
    // text in answer to a change will be called again.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(withoutMnemonic(text));  // a label shows '&' as the mark of its key
        l->setProperty("rawText", t);
    }
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
    else if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setEditText(t);
}

std::string controlText(const Panel* p, int id, size_t maxChars)
{
    const Control* c = findCtl(p, id);
    if (!c) return "";
    QString t;
    QWidget* w = c->widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) t = m->toPlainText();
    else if (auto* l = qobject_cast<QLabel*>(w)) t = l->property("rawText").toString();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) t = g->title();
    else if (auto* cb = qobject_cast<QComboBox*>(w)) t = cb->currentText();
    // Zero means no limit. The limit counts QString's 16-bit units, so the UTF-8 result can have
    // more bytes than `maxChars`.
    if (maxChars && size_t(t.size()) > maxChars) t.truncate(int(maxChars));
    return t.toStdString();
}

void setControlInt(Panel* p, int id, long value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%ld", value);
    setControlText(p, id, buf);
}

// Skips leading blanks, takes one sign, then reads digits up to the first other character: "
// -12px" gives -12. Without a digit, or outside the range of int, it returns 0 and sets `*ok` to
// false, so `ok` is needed to tell that from a real 0.
long controlInt(const Panel* p, int id, bool* ok)
{
    std::string t = controlText(p, id);
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long v = 0;
    bool digits = false, fits = true;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        digits = true;
        v = v * 10 + (t[i] - '0');
        // The limit is one above INT_MAX because the sign is applied later: 2147483648 is valid as
        // a negative number and is refused as a positive one below.
        if (v > (long long)INT_MAX + 1) fits = false;
        // Once too large, the value is held at the limit, so further digits cannot overflow it,
        // and `fits` stays false.
        if (!fits) v = (long long)INT_MAX + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) fits = false;
    bool good = digits && fits;
    if (ok) *ok = good;
    return good ? long(v) : 0;
}

void checkControl(Panel* p, int id, bool checked)
{
    QAbstractButton* b = buttonOfControl(p, id);
    // Push buttons are buttons too, but they are not checkable and are left alone.
    if (!b || !b->isCheckable()) return;
    QButtonGroup* g = exclusiveGroupOf(b);
    // an exclusive group refuses to uncheck its last button; the programs may clear them all
    if (g && !checked) g->setExclusive(false);
    b->setChecked(checked);
    // Exclusive again at once, so the next click behaves as usual.
    if (g && !checked) g->setExclusive(true);
}

bool controlChecked(const Panel* p, int id)
{
    QAbstractButton* b = buttonOfControl(p, id);
    return b && b->isChecked();
}

void enableControl(Panel* p, int id, bool enabled)
{
    if (const Control* c = findCtl(p, id)) c->widget->setEnabled(enabled);
}

bool controlEnabled(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    // Also false when the control itself is enabled but its dialog is not.
    return c && c->widget->isEnabled();
}

void showControl(Panel* p, int id, bool shown)
{
    if (const Control* c = findCtl(p, id)) c->widget->setVisible(shown);
}

bool controlShown(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    // Tells whether the control was hidden on purpose. While the panel itself is hidden, a control
    // that would appear with it still counts as shown.
    return c && !c->widget->isHidden();
}

void focusControl(Panel* p, int id)
{
    if (const Control* c = findCtl(p, id)) c->widget->setFocus(Qt::OtherFocusReason);
}

bool controlHasFocus(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    return c && c->widget->hasFocus();
}

void listClear(Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    if (!c) return;
    if (auto* l = qobject_cast<QListWidget*>(c->widget)) l->clear();
    else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) cb->clear();
}

int listAdd(Panel* p, int id, const std::string& text)
{
    const Control* c = findCtl(p, id);
    if (!c) return -1;
    QString t = QString::fromStdString(text);
    if (auto* l = qobject_cast<QListWidget*>(c->widget)) {
        auto* item = new QListWidgetItem(t);
        l->addItem(item);
        // Asked after the insertion, because a sorted list may have put the item before others.
        return l->row(item);
    }
    if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
        cb->addItem(t);
        return cb->count() - 1;
    }
    return -1;
}

int listCount(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    if (!c) return 0;
    if (auto* l = qobject_cast<QListWidget*>(c->widget)) return l->count();
    if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->count();
    return 0;
}

std::string listText(const Panel* p, int id, int index)
{
    const Control* c = findCtl(p, id);
    // Bad indexes give "" at both ends: negative ones here, those past the end in each branch.
    if (!c || index < 0) return "";
    if (auto* l = qobject_cast<QListWidget*>(c->widget))
        return index < l->count() ? l->item(index)->text().toStdString() : "";
    if (auto* cb = qobject_cast<QComboBox*>(c->widget))
        return index < cb->count() ? cb->itemText(index).toStdString() : "";
    return "";
}

int listSelection(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    if (!c) return -1;
    if (auto* l = qobject_cast<QListWidget*>(c->widget)) return l->currentRow();
    if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->currentIndex();
    return -1;
}

void listSelect(Panel* p, int id, int index)
{
    const Control* c = findCtl(p, id);
    if (!c) return;
    if (auto* l = qobject_cast<QListWidget*>(c->widget)) {
        QSignalBlocker quiet(l);  // a program's selection sends no notification, as on Windows
        // An index out of range clears the selection.
        l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
    } else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
        cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
    }
}

void setScrollRange(Panel* p, int id, int minimum, int maximum)
{
    const Control* c = findCtl(p, id);
    // A maximum below the minimum collapses the range to the minimum, as for content that fits
    // without scrolling.
    if (auto* s = c ? qobject_cast<QScrollBar*>(c->widget) : nullptr) s->setRange(minimum, std::max(minimum, maximum));
}

void setScrollPos(Panel* p, int id, int position)
{
    const Control* c = findCtl(p, id);
    if (auto* s = c ? qobject_cast<QScrollBar*>(c->widget) : nullptr) {
        QSignalBlocker quiet(s);
        // Qt holds the value within the range, so the range has to be set before a position that
        // needs it.
        s->setValue(position);
    }
}

int scrollPos(const Panel* p, int id)
{
    const Control* c = findCtl(p, id);
    auto* s = c ? qobject_cast<QScrollBar*>(c->widget) : nullptr;
    return s ? s->value() : 0;
}

// ---- Menus of panels ---------------------------------------------------------------------

void setPanelMenu(Panel* p, const Menu* menu)
{
    if (!live(p)) return;
    if (p->menu) {
        MenuBinding* old = p->menu.release();
        old->command = nullptr;
        old->opening = nullptr;
        // Hidden at once so that the old bar does not show beside the new one. The bar and its
        // binding are deleted from the event loop, since one of its commands may be running now.
        old->bar->hide();
        old->bar->deleteLater();
        QTimer::singleShot(0, [old] { delete old; });
    }
    int barHeight = 0;
    int cw = p->client->width(), ch = p->client->height();
    if (menu) {
        p->menu = buildMenuBar(
            *menu, p->dialog, [p](int id) { sendPanelCommand(p, id, NotifyClicked); },
            [p](int position) { if (live(p)) fire(p->events.menuOpening, position); });
        barHeight = p->menu->bar->sizeHint().height();
        p->menu->bar->setGeometry(0, 0, cw, barHeight);
        p->menu->bar->show();
    }
    // Before the resize, because resizeEvent takes the bar's height from the client's position.
    p->client->move(0, barHeight);
    if (p->dialog->minimumSize() == p->dialog->maximumSize())
        p->dialog->setFixedSize(cw, ch + barHeight);
    else
        p->dialog->resize(cw, ch + barHeight);
}

void checkPanelMenuItem(Panel* p, int id, bool checked) { if (live(p)) bindingCheck(p->menu.get(), id, checked); }
void enablePanelMenuItem(Panel* p, int id, bool enabled) { if (live(p)) bindingEnable(p->menu.get(), id, enabled); }
bool panelMenuItemChecked(const Panel* p, int id) { return live(p) && bindingChecked(p->menu.get(), id); }
bool panelMenuItemEnabled(const Panel* p, int id) { return live(p) && bindingEnabled(p->menu.get(), id); }
bool choosePanelMenuItem(Panel* p, int id) { return live(p) && bindingChoose(p->menu.get(), id); }

// ---- Without a person ----------------------------------------------------------------------

bool clickControl(Panel* p, int id)
{
    // click() toggles check boxes and radio buttons and emits `clicked`, so the command arrives as
    // from the mouse. A disabled or hidden button refuses.
    QAbstractButton* b = buttonOfControl(p, id);
    if (!b || !b->isEnabled() || b->isHidden()) return false;
    b->click();
    return true;
}

bool typeIntoControl(Panel* p, int id, const std::string& text)
{
    const Control* c = findCtl(p, id);
    if (!c || !c->widget->isEnabled()) return false;
    if (auto* e = qobject_cast<QLineEdit*>(c->widget)) {
        if (e->isReadOnly()) return false;
        // Replaces the whole text at once, so a change sends one NotifyChange and not one for each
        // character. The digits-only validator guards typing by keyboard and does not filter this
        // call.
        e->setText(QString::fromStdString(text));
        return true;
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(c->widget)) {
        if (m->isReadOnly()) return false;
        m->setPlainText(QString::fromStdString(text));
        return true;
    }
    return false;
}

void sendKeyToPanel(Panel* p, int virtualKey, char32_t character, unsigned modifiers)
{
    if (!live(p)) return;
    QString text = character ? QString::fromUcs4(&character, 1) : QString();
    int qtKey = qtKeyOf(virtualKey);
    // A character that has no virtual key of its own is sent as the key of its capital, as Qt
    // names letter keys: 'a' becomes the code of 'A', while `text` keeps the small letter.
    if (!qtKey && character) qtKey = int(QChar::toUpper(character));
    // The focused control gets the key first, and if it does not accept it, Qt passes it up to the
    // dialog, where Enter and Escape are handled. Only the press is sent.
    QWidget* target = p->dialog->focusWidget() ? p->dialog->focusWidget() : p->dialog;
    QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiersOf(modifiers), text);
    QApplication::sendEvent(target, &press);
}

void clickPanelAt(Panel* p, MouseButton button, int x, int y)
{
    if (!live(p)) return;
    Qt::MouseButton b = button == MouseButton::Right ? Qt::RightButton
                        : button == MouseButton::Middle ? Qt::MiddleButton : Qt::LeftButton;
    // The guarded pointer turns null if the press handler gets the widget deleted, and the release
    // is then left out.
    QPointer<QWidget> target = p->client->childAt(x, y);  // skips widgets that let clicks through
    if (!target) target = p->client;
    QPointF local = target->mapFrom(p->client, QPointF(x, y));
    QPointF global = target->mapToGlobal(local);
    // The press lists its button as held and the release below lists none, which is the state Qt
    // reports for a real click.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, b, b, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
