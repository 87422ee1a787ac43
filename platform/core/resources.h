// SPDX-License-Identifier: GPL-3.0-or-later
// Resources of a language module: menus, dialog templates, string and accelerator tables,
// parsed from the module's embedded resource script. Plain data; the GUI builds windows from it.
//
//   Menus            Menu, MenuItem (popups by position, ids, & mnemonics, key text, flags)
//   Dialog templates DialogTemplate, DialogControl (dialog units, control ids and kinds)
//   Strings          StringResource (id -> text)
//   Accelerators     AcceleratorTable, Accelerator (character or virtual key, modifiers, command)
//   Module           all resources of one module
//   Parser           parseResourceScript
//   Lookup           findMenu, findDialog, findAccelerators, findModuleString, findControl, ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

// ---- Menus ----------------------------------------------------------------------------------

enum class MenuItemKind {
    Command,    // an item with a command id
    Separator,  // a line; id 0, no text
    Popup,      // a sub-menu; id 0, its items in `items`
};

enum MenuItemFlags : unsigned {
    MenuChecked = 1u << 0,   // check mark shown from the start
    MenuGrayed = 1u << 1,    // disabled and drawn grey from the start
    MenuBreak = 1u << 2,     // starts a new column (popups) or line (menu bar)
};

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Command;
    int id = 0;
    std::string text;     // label with '&' before the mnemonic ("&&" for a literal '&')
    std::string keyText;  // the key shown beside the label (the text after a tab), may be ""
    unsigned flags = 0;   // MenuItemFlags
    std::vector<MenuItem> items;  // children of a popup, in order
};

// A menu bar: top-level entries by position (popups, or plain command items such as 1155).
struct Menu {
    std::string name;
    std::vector<MenuItem> items;
};

// ---- Dialog templates -----------------------------------------------------------------------

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    CheckBox,       // auto check box
    RadioButton,    // auto radio button; a group starts at a control with ControlGroup
    GroupBox,
    Edit,           // single-line field; ControlReadOnly for a read-only one
    StaticLeft,     // label, left aligned
    StaticCenter,
    StaticRight,
    Frame,          // a drawn rectangle (black/grey/etched), e.g. a pen or colour sample
    ListBox,
    ComboBox,       // drop-down list
    HScrollBar,
    VScrollBar,
    Custom,         // an owner-drawn area the program paints itself
};

enum ControlStyle : unsigned {
    ControlTabStop = 1u << 0,
    ControlGroup = 1u << 1,      // first control of a group (radio buttons, tab order)
    ControlDisabled = 1u << 2,   // greyed from the start
    ControlHidden = 1u << 3,     // not visible from the start
    ControlReadOnly = 1u << 4,   // edit: the user cannot type
    ControlMultiLine = 1u << 5,  // edit: several lines
    ControlNumber = 1u << 6,     // edit: digits only
    ControlBorder = 1u << 7,
    ControlVScroll = 1u << 8,    // list box / edit with a vertical scroll bar
    ControlSort = 1u << 9,       // list box / combo box sorts its entries
};

// Rectangle in dialog units (x and width in quarters of the average character width,
// y and height in eighths of the character height).
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogControl {
    int id = -1;          // -1: a label nobody addresses
    ControlKind kind = ControlKind::StaticLeft;
    std::string text;     // label with '&' mnemonic where the kind shows one
    DialogRect rect;
    unsigned style = 0;   // ControlStyle
};

enum DialogStyle : unsigned {
    DialogCaption = 1u << 0,     // has a title bar
    DialogSysMenu = 1u << 1,     // has a system menu (close box)
    DialogModalFrame = 1u << 2,  // dialog frame
    DialogPopup = 1u << 3,       // a pop-up (top-level) panel
    DialogVisible = 1u << 4,     // shown on creation
    DialogChild = 1u << 5,       // a child window of its parent
    DialogMinimizeBox = 1u << 6,
    DialogThickFrame = 1u << 7,  // resizable
};

struct DialogFont {
    std::string face = "MS Sans Serif";
    int pointSize = 8;
};

struct DialogTemplate {
    std::string name;     // resource name, e.g. "Layers"
    std::string caption;  // title bar text
    unsigned style = 0;   // DialogStyle
    DialogFont font;
    DialogRect rect;      // x, y of the panel and its size, in dialog units
    std::vector<DialogControl> controls;  // in creation (tab) order
};

// ---- Strings ------------------------------------------------------------------------------

struct StringResource {
    int id = 0;
    std::string text;  // escapes already resolved (\n is a line feed)
};

// ---- Accelerators -------------------------------------------------------------------------

enum AcceleratorModifiers : unsigned {
    AccelCtrl = 1u << 0,
    AccelShift = 1u << 1,
    AccelAlt = 1u << 2,
};

// Key of an entry: either a character, matched with its case (`character` != 0), or a
// virtual key by name (`virtualKey`, canonical spelling: "Escape", "F1", "Left", "Right",
// "Up", "Down", "PageUp", "PageDown", "Home", "End", "Insert", "Delete", "Return", "Tab",
// "Space", "Back", "Add", "Subtract", "Multiply", "Divide", "F2".."F12", or a letter or
// digit "A".."Z", "0".."9" for the key regardless of case).
struct Accelerator {
    char32_t character = 0;
    std::string virtualKey;
    unsigned modifiers = 0;  // AcceleratorModifiers
    int command = 0;
};

struct AcceleratorTable {
    std::string name;
    std::vector<Accelerator> entries;
};

// ---- Module ---------------------------------------------------------------------------------

// Every resource of one language module. Names are kept as written; lookups ignore case.
struct Module {
    std::vector<Menu> menus;
    std::vector<DialogTemplate> dialogs;
    std::vector<AcceleratorTable> accelerators;
    std::vector<StringResource> strings;  // sorted by id after parsing
};

// ---- Parser ---------------------------------------------------------------------------------

// Where a script went wrong: "FILE:LINE: expected X, found Y".
struct ResourceError {
    std::string file;
    int line = 0;
    std::string expected;
    std::string found;
    std::string message() const;
};

// Parses a resource script. `fileName` only names the script in errors.
// On failure: fills `error`, returns false, `out` is left unchanged.
bool parseResourceScript(std::string_view text, std::string_view fileName, Module& out,
                         ResourceError& error);

// ---- Lookup (names case-insensitive; nullptr when absent, which is not an error) -----------

const Menu* findMenu(const Module& module, std::string_view name);
const DialogTemplate* findDialog(const Module& module, std::string_view name);
const AcceleratorTable* findAccelerators(const Module& module, std::string_view name);
// The string `id` of the module, or nullptr when it lacks it.
const char* findModuleString(const Module& module, int id);

// The control `id` of a template (first one when ids repeat), or nullptr.
const DialogControl* findControl(const DialogTemplate& dialog, int id);
// The command item `id` anywhere in a menu (popups searched depth first), or nullptr.
const MenuItem* findMenuItem(const Menu& menu, int id);
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, int id);

// The command of a key press, or 0 when no entry matches. `character` is the typed
// character (0 when the key types none), `virtualKey` the key's canonical name ("" when
// unknown), `modifiers` the held AcceleratorModifiers. Character entries match the typed
// character exactly (case-sensitive, Shift is in the character; with AccelCtrl they match
// Ctrl and that letter); virtual-key entries match the key and the modifiers exactly.
int matchAccelerator(const AcceleratorTable& table, char32_t character,
                     std::string_view virtualKey, unsigned modifiers);
