// SPDX-License-Identifier: GPL-3.0-or-later
// Resource script parser and lookups.
//
//   Tokens       line-based: words, numbers, "strings" with \n \t \" \\ escapes; # comments;
//                a line ending in a backslash continues on the next line
//   Statements   DEFINE lines naming ids; MENU, DIALOG, STRINGS, ACCELERATORS, TRANSLATE
//                blocks, each closed by END
//   TRANSLATE    English text -> translated text, applied to the resources already read
//   Lookups      case-insensitive names
#include "platform/core/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

// ---- text helpers ---------------------------------------------------------------------------

bool sameName(std::string_view a, std::string_view b)
{
    // Folds ASCII letters only and ignores the locale, so "Menu" equals "MENU" everywhere while
    // the bytes of UTF-8 sequences must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// Decodes one UTF-8 code point; returns 0 for a malformed or empty text or more than one.
char32_t singleCodePoint(std::string_view s)
{
    if (s.empty()) return 0;
    unsigned char c = s[0];
    // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
    // continuation byte in first place gives 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The text must be exactly as long as its first byte says, which refuses both a cut sequence
    // and a second character.
    if (len == 0 || s.size() != len) return 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    // Each following byte must start with the bits 10 and adds six bits: C3 A9 starts as 3, then
    // (3 << 6) | 0x29 is 0xE9.
    for (size_t i = 1; i < len; ++i) {
        unsigned char d = s[i];
        if ((d >> 6) != 2) return 0;
        cp = (cp << 6) | (d & 0x3f);
    }
    return cp;
}

// ---- tokens -------------------------------------------------------------------------------

struct Token {
    enum Kind { Word, Number, String } kind;
    std::string text;
    // Set for Number tokens only; text keeps the spelling from the script, for messages and for
    // names that are numbers.
    long value = 0;
};

struct Line {
    // Kept so that an error in a statement continued over several lines is reported at its start.
    int number;  // first physical line of the statement
    std::vector<Token> tokens;
};

std::string describe(const Token& t)
{
    if (t.kind == Token::String) return "string \"" + t.text + "\"";
    if (t.kind == Token::Number) return "number " + t.text;
    return "'" + t.text + "'";
}

// State shared by the whole parse. tokenize fills lines once; then the statement loop and the
// block parsers all advance the same `at`, so each block parser leaves it just after its END and
// the loop goes on from there.
struct Parser {
    // A view of the caller's file name, copied into the error only when one occurs.
    std::string_view file;
    std::vector<Line> lines;
    size_t at = 0;  // current line
    ResourceError err;
    bool failed = false;
    std::map<std::string, long, std::less<>> defines;  // DEFINE name value: ids by name

    bool fail(int line, std::string expected, std::string found)
    {
        // The first failure is kept and later ones are ignored, so callers may fail again on the
        // way out. The result is false throughout, which allows "return p.fail(...)".
        if (!failed) {
            failed = true;
            err.file = std::string(file);
            err.line = line;
            err.expected = std::move(expected);
            err.found = std::move(found);
        }
        return false;
    }
};

// Splits the script into statements of tokens. Fails on an unterminated string, an unknown
// escape or a stray character.
bool tokenize(std::string_view text, Parser& p)
{
    int lineNo = 1;
    size_t i = 0;
    Line cur{1, {}};
    bool continued = false;
    // Ends a physical line. Without a continuation the collected tokens become a statement and cur
    // starts afresh at the next line number; with one, cur keeps its tokens and first number.
    // Blank and comment lines collect no tokens and so add no statement.
    auto endLine = [&]() {
        if (!continued) {
            if (!cur.tokens.empty()) p.lines.push_back(std::move(cur));
            cur = Line{lineNo + 1, {}};
        }
        continued = false;
        ++lineNo;
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') { endLine(); ++i; continue; }
        // Skipping \r lets scripts with CRLF line ends read like the others.
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        // Reached only where a token could start; a backslash inside a word stays part of that
        // word.
        if (c == '\\') {
            size_t j = i + 1;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r')) ++j;
            if (j < text.size() && text[j] != '\n')
                return p.fail(lineNo, "end of line after a continuation backslash",
                              std::string(1, text[j]));
            // Set before endLine, which then keeps the tokens. At the end of the text endLine is
            // not called and the flag stays set, so the check after the loop reports the line that
            // never came.
            continued = true;
            i = j;
            if (i < text.size()) { endLine(); continued = false; ++i; }
            continue;
        }
        if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            // A string may not cross a line end: the loop stops at it, closed stays false and the
            // error names this line.
            while (i < text.size() && text[i] != '\n') {
                char d = text[i++];
                if (d == '"') { closed = true; break; }
                if (d != '\\') { s += d; continue; }
                if (i >= text.size() || text[i] == '\n')
                    return p.fail(lineNo, "an escape after a backslash", "end of line");
                char e = text[i++];
                switch (e) {
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                default:
                    return p.fail(lineNo, "one of the escapes \\n \\t \\\" \\\\",
                                  std::string("\\") + e);
                }
            }
            if (!closed) return p.fail(lineNo, "a closing quote", "end of line");
            // An empty string still makes a token, which is how a control states that it has no
            // text.
            cur.tokens.push_back({Token::String, std::move(s), 0});
            continue;
        }
        size_t j = i;
        // A quote ends a word, so "a"="b" gives string, word, string without blanks. Other
        // characters do not: =x is a single word.
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r' &&
               text[j] != '\n' && text[j] != '"' && text[j] != '#')
            ++j;
        std::string w(text.substr(i, j - i));
        i = j;
        char* end = nullptr;
        long v = std::strtol(w.c_str(), &end, 10);
        // The whole word must be digits after an optional minus: 12ab, +5 and a lone - remain
        // words.
        bool numeric = !w.empty() && *end == 0 &&
                       (std::isdigit((unsigned char)w[0]) || (w[0] == '-' && w.size() > 1));
        if (numeric) {
            // strtol returns the limits of long on overflow, which lie outside this range too, so
            // a huge number is refused rather than altered.
            if (v < -1000000 || v > 1000000)
                return p.fail(lineNo, "a number from -1000000 to 1000000", w);
            cur.tokens.push_back({Token::Number, w, v});
        } else {
            cur.tokens.push_back({Token::Word, w, 0});
        }
    }
    if (continued) return p.fail(lineNo, "a line after a continuation backslash", "end of script");
    // The last statement may lack a line end.
    if (!cur.tokens.empty()) p.lines.push_back(std::move(cur));
    return true;
}

// A DEFINE name: a letter or _, then letters, digits and _ (a C++ name, so the code uses it too).
bool isIdName(const std::string& w)
{
    // The digit test is needed because 3D arrives here as a word, not as a number.
    if (w.empty() || std::isdigit((unsigned char)w[0])) return false;
    for (char ch : w)
        if (!std::isalnum((unsigned char)ch) && ch != '_') return false;
    return true;
}

// ---- statement cursor ---------------------------------------------------------------------

struct Cursor {
    // Reads one statement from left to right. The readers advance `at` only on success, so a
    // failure describes the token that was refused. A caller that accepts a token and then rejects
    // its value steps back with --at before calling fail.
    Parser& p;
    const Line& line;
    size_t at = 0;

    bool done() const { return at >= line.tokens.size(); }
    std::string foundText() const { return done() ? "end of line" : describe(line.tokens[at]); }
    bool fail(const char* expected) { return p.fail(line.number, expected, foundText()); }

    bool word(std::string& out, const char* expected)
    {
        if (done() || line.tokens[at].kind != Token::Word) return fail(expected);
        out = line.tokens[at++].text;
        return true;
    }
    // A name: a word, a number or a string (resource names may be numbers or quoted).
    bool name(std::string& out, const char* expected)
    {
        if (done()) return fail(expected);
        // The text is taken whatever the kind, so a menu named 007 keeps its zeros.
        out = line.tokens[at++].text;
        return true;
    }
    // A command or control id: a number or a name given by DEFINE before.
    bool id(long& out, const char* expected, long lo, long hi)
    {
        // Anything but a word goes to number, which checks the range and words the error for a
        // missing or wrong token.
        if (done() || line.tokens[at].kind != Token::Word) return number(out, expected, lo, hi);
        const std::string& name = line.tokens[at].text;
        // DEFINE names match by exact case, unlike the keywords, and only those from earlier
        // statements are known.
        auto it = p.defines.find(name);
        if (it == p.defines.end()) return p.fail(line.number, expected, "'" + name + "' (not defined)");
        // A defined value obeys the same range as a literal one; the cursor is still on the name,
        // so the message shows the name.
        if (it->second < lo || it->second > hi) return fail(expected);
        out = it->second;
        ++at;
        return true;
    }
    // The default range equals the one tokenize enforces, so without limits any number token
    // passes.
    bool number(long& out, const char* expected, long lo = -1000000, long hi = 1000000)
    {
        if (done() || line.tokens[at].kind != Token::Number) return fail(expected);
        long v = line.tokens[at].value;
        if (v < lo || v > hi) return fail(expected);
        out = v;
        ++at;
        return true;
    }
    bool string(std::string& out, const char* expected)
    {
        if (done() || line.tokens[at].kind != Token::String) return fail(expected);
        out = line.tokens[at++].text;
        return true;
    }
    bool peekString() const { return !done() && line.tokens[at].kind == Token::String; }
    bool peekWord(const char* w) const
    {
        return !done() && line.tokens[at].kind == Token::Word && sameName(line.tokens[at].text, w);
    }
    bool end(const char* expected)
    {
        if (!done()) return fail(expected);
        return true;
    }
};

bool isWord(const Line& l, const char* w)
{
    return !l.tokens.empty() && l.tokens[0].kind == Token::Word && sameName(l.tokens[0].text, w);
}

struct FlagName {
    const char* name;
    unsigned bit;
};

template <size_t N>
bool readFlags(Cursor& c, const FlagName (&table)[N], unsigned& flags, const char* expected)
{
    // Reads to the end of the statement, so flags must come last. Bits are added to those already
    // in flags, and repeating a flag changes nothing.
    while (!c.done()) {
        std::string w;
        if (!c.word(w, expected)) return false;
        bool known = false;
        for (const FlagName& f : table)
            if (sameName(w, f.name)) { flags |= f.bit; known = true; }
        // word() has moved past the unknown flag; stepping back makes the message name it.
        if (!known) { --c.at; return c.fail(expected); }
    }
    return true;
}

// ---- MENU ---------------------------------------------------------------------------------

constexpr FlagName menuFlags[] = {
    {"CHECKED", MenuChecked}, {"GRAYED", MenuGrayed}, {"GREYED", MenuGrayed}, {"BREAK", MenuBreak},
};
constexpr const char* menuFlagsExpected = "a menu flag (CHECKED, GRAYED, BREAK) or end of line";

// Reads the items of a popup or the menu bar up to its END.
bool parseMenuItems(Parser& p, std::vector<MenuItem>& items, int depth)
{
    while (p.at < p.lines.size()) {
        // The line is consumed before it is examined. The reference stays valid through the
        // recursion below because lines is not changed after tokenize.
        const Line& l = p.lines[p.at++];
        Cursor c{p, l};
        std::string kw;
        if (!c.word(kw, "ITEM, SEPARATOR, POPUP or END")) return false;
        // Closes the innermost open popup, or the menu itself at depth 0; the caller resumes at
        // the following line.
        if (sameName(kw, "END")) return c.end("end of line after END");
        MenuItem item;
        if (sameName(kw, "SEPARATOR")) {
            item.kind = MenuItemKind::Separator;
            if (!c.end("end of line after SEPARATOR")) return false;
        } else if (sameName(kw, "ITEM")) {
            long id = {};
            if (!c.id(id, "a command id from 1 to 65535", 1, 65535)) return false;
            item.id = int(id);
            if (!c.string(item.text, "the item's label in quotes")) return false;
            // The second string is optional; without it keyText stays empty.
            if (c.peekString()) c.string(item.keyText, "");
            if (!readFlags(c, menuFlags, item.flags, menuFlagsExpected)) return false;
        } else if (sameName(kw, "POPUP")) {
            // The menu's own items are at depth 0, so popups may open at depths 0 to 7 and the
            // ninth level fails. This also bounds the recursion.
            if (depth >= 8) return c.p.fail(l.number, "at most 8 nested popups", "a ninth");
            item.kind = MenuItemKind::Popup;
            if (!c.string(item.text, "the popup's label in quotes")) return false;
            if (!readFlags(c, menuFlags, item.flags, menuFlagsExpected)) return false;
            // The nested call consumes lines up to the popup's own END before the popup is added
            // to items.
            if (!parseMenuItems(p, item.items, depth + 1)) return false;
        } else {
            --c.at;
            return c.fail("ITEM, SEPARATOR, POPUP or END");
        }
        items.push_back(std::move(item));
    }
    // No END was found, so the error points at the script's last statement rather than at the
    // menu's start.
    return p.fail(p.lines.empty() ? 1 : p.lines.back().number, "END of the menu", "end of script");
}

// ---- DIALOG -------------------------------------------------------------------------------

constexpr FlagName dialogStyles[] = {
    {"TITLEBAR", DialogCaption},    {"SYSMENU", DialogSysMenu},         {"MODALFRAME", DialogModalFrame},
    {"POPUP", DialogPopup},         {"VISIBLE", DialogVisible},         {"CHILD", DialogChild},
    {"MINIMIZEBOX", DialogMinimizeBox}, {"THICKFRAME", DialogThickFrame},
};
// Shown in errors only; a style added to the table above must be added here by hand. The same
// holds for the other lists of expected words.
constexpr const char* dialogStylesExpected =
    "a dialog style (TITLEBAR, SYSMENU, MODALFRAME, POPUP, VISIBLE, CHILD, MINIMIZEBOX, "
    "THICKFRAME) or end of line";

constexpr FlagName controlStyles[] = {
    {"TABSTOP", ControlTabStop},     {"GROUPSTART", ControlGroup},   {"DISABLED", ControlDisabled},
    {"HIDDEN", ControlHidden},       {"READONLY", ControlReadOnly},  {"MULTILINE", ControlMultiLine},
    {"NUMBER", ControlNumber},       {"BORDER", ControlBorder},      {"VSCROLLBAR", ControlVScroll},
    {"SORT", ControlSort},
};
constexpr const char* controlStylesExpected =
    "a control style (TABSTOP, GROUPSTART, DISABLED, HIDDEN, READONLY, MULTILINE, NUMBER, "
    "BORDER, VSCROLLBAR, SORT) or end of line";

struct KindName {
    const char* name;
    ControlKind kind;
};
constexpr KindName controlKinds[] = {
    {"PUSH", ControlKind::PushButton},   {"DEFPUSH", ControlKind::DefaultPushButton},
    {"CHECK", ControlKind::CheckBox},    {"RADIO", ControlKind::RadioButton},
    {"GROUP", ControlKind::GroupBox},    {"EDIT", ControlKind::Edit},
    {"LTEXT", ControlKind::StaticLeft},  {"CTEXT", ControlKind::StaticCenter},
    {"RTEXT", ControlKind::StaticRight}, {"FRAME", ControlKind::Frame},
    {"LISTBOX", ControlKind::ListBox},   {"COMBOBOX", ControlKind::ComboBox},
    {"HSCROLL", ControlKind::HScrollBar}, {"VSCROLL", ControlKind::VScrollBar},
    {"CUSTOM", ControlKind::Custom},
};
constexpr const char* controlExpected =
    "CAPTION, FONT, a control kind (PUSH, DEFPUSH, CHECK, RADIO, GROUP, EDIT, LTEXT, CTEXT, "
    "RTEXT, FRAME, LISTBOX, COMBOBOX, HSCROLL, VSCROLL, CUSTOM) or END";

bool readRect(Cursor& c, DialogRect& r, long minPos)
{
    // minPos is the only difference between callers: a dialog may start at negative coordinates,
    // from -32768, while a control's position starts at 0.
    long v[4] = {};
    if (!c.number(v[0], "x in dialog units", minPos, 32767)) return false;
    if (!c.number(v[1], "y in dialog units", minPos, 32767)) return false;
    if (!c.number(v[2], "a width in dialog units from 0 to 32767", 0, 32767)) return false;
    if (!c.number(v[3], "a height in dialog units from 0 to 32767", 0, 32767)) return false;
    r = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return true;
}

bool parseDialog(Parser& p, Cursor& head, DialogTemplate& d)
{
    // head already stands behind the DIALOG keyword, so name, rectangle and styles all come from
    // that same line.
    if (!head.name(d.name, "the dialog's name")) return false;
    if (!readRect(head, d.rect, -32768)) return false;
    if (!readFlags(head, dialogStyles, d.style, dialogStylesExpected)) return false;
    while (p.at < p.lines.size()) {
        const Line& l = p.lines[p.at++];
        Cursor c{p, l};
        std::string kw;
        if (!c.word(kw, controlExpected)) return false;
        if (sameName(kw, "END")) return c.end("end of line after END");
        if (sameName(kw, "CAPTION")) {
            if (!c.string(d.caption, "the caption in quotes")) return false;
            if (!c.end("end of line after the caption")) return false;
            // A caption implies the title bar style, whether or not the head line named TITLEBAR.
            d.style |= DialogCaption;
            continue;
        }
        if (sameName(kw, "FONT")) {
            long size = {};
            if (!c.number(size, "a point size from 1 to 72", 1, 72)) return false;
            d.font.pointSize = int(size);
            if (!c.string(d.font.face, "the font's face name in quotes")) return false;
            if (!c.end("end of line after the font")) return false;
            continue;
        }
        // kind points into the constant table and stays null for an unknown keyword. CAPTION and
        // FONT are handled above because they describe the dialog and add no control.
        const KindName* kind = nullptr;
        for (const KindName& k : controlKinds)
            if (sameName(kw, k.name)) kind = &k;
        if (!kind) { --c.at; return c.fail(controlExpected); }
        DialogControl ctl;
        ctl.kind = kind->kind;
        long id = {};
        // Controls may have -1 or 0 as id, which commands may not.
        if (!c.id(id, "a control id from -1 to 65535", -1, 65535)) return false;
        ctl.id = int(id);
        // The text is required for every kind, even when empty, so that the numbers after it are
        // always the rectangle.
        if (!c.string(ctl.text, "the control's text in quotes (\"\" for none)")) return false;
        if (!readRect(c, ctl.rect, 0)) return false;
        if (!readFlags(c, controlStyles, ctl.style, controlStylesExpected)) return false;
        d.controls.push_back(std::move(ctl));
    }
    return p.fail(p.lines.back().number, "END of the dialog", "end of script");
}

// ---- STRINGS ------------------------------------------------------------------------------

bool parseStrings(Parser& p, std::map<int, std::string>& strings)
{
    while (p.at < p.lines.size()) {
        const Line& l = p.lines[p.at++];
        Cursor c{p, l};
        // END is tested first because every other line here must start with a number; a DEFINE
        // name is not accepted as a string id.
        if (isWord(l, "END")) { ++c.at; return c.end("end of line after END"); }
        long id = {};
        if (!c.number(id, "a string id from 0 to 65535 or END", 0, 65535)) return false;
        std::string text, more;
        if (!c.string(text, "the string's text in quotes")) return false;
        // Strings that follow each other are joined with nothing between them, so a long text can
        // be split over continued lines.
        while (c.peekString()) { c.string(more, ""); text += more; }
        if (!c.end("end of line after the text")) return false;
        strings[int(id)] = std::move(text);  // a later entry replaces an earlier one
    }
    return p.fail(p.lines.back().number, "END of the string table", "end of script");
}

// ---- ACCELERATORS -------------------------------------------------------------------------

// Canonical virtual key names; the script may spell them in any case.
constexpr const char* virtualKeys[] = {
    "Escape", "Return", "Tab", "Space", "Back", "Left", "Right", "Up", "Down", "PageUp",
    "PageDown", "Home", "End", "Insert", "Delete", "Add", "Subtract", "Multiply", "Divide",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

std::optional<std::string> canonicalKey(std::string_view w)
{
    // Returns the table's spelling, so "pageup" is stored as "PageUp" whatever the script wrote.
    for (const char* k : virtualKeys)
        if (sameName(w, k)) return std::string(k);
    // Single letters are raised to upper case and digits kept; other single characters are no key
    // names.
    if (w.size() == 1) {
        char ch = w[0];
        if (ch >= 'a' && ch <= 'z') ch -= 32;
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return std::string(1, ch);
    }
    return std::nullopt;
}

constexpr FlagName accelFlags[] = {{"CTRL", AccelCtrl}, {"SHIFT", AccelShift}, {"ALT", AccelAlt}};
constexpr const char* accelFlagsExpected = "CTRL, SHIFT, ALT or end of line";

bool parseAccelerators(Parser& p, AcceleratorTable& t)
{
    while (p.at < p.lines.size()) {
        const Line& l = p.lines[p.at++];
        Cursor c{p, l};
        if (isWord(l, "END")) { ++c.at; return c.end("end of line after END"); }
        Accelerator a;
        // An entry is either a character in quotes or VK and a key name. Only one of the two
        // fields is set, and matchAccelerator tells the kinds apart by character being nonzero.
        if (c.peekString()) {
            std::string ch;
            c.string(ch, "");
            a.character = singleCodePoint(ch);
            // 0 means that the text was not exactly one code point. Refusing it keeps a character
            // entry from passing for a key entry.
            if (a.character == 0) { --c.at; return c.fail("exactly one character in quotes"); }
        } else if (c.peekWord("VK")) {
            ++c.at;
            std::string w;
            // Read as a name because a digit key, as in VK 5, arrives as a number token.
            if (!c.name(w, "a virtual key name (Escape, F1, Left, PageUp, A, ...)")) return false;
            auto k = canonicalKey(w);
            if (!k) { --c.at; return c.fail("a virtual key name (Escape, F1, Left, PageUp, A, ...)"); }
            a.virtualKey = *k;
        } else {
            return c.fail("a character in quotes, VK and a key name, or END");
        }
        long cmd = {};
        if (!c.id(cmd, "a command id from 1 to 65535", 1, 65535)) return false;
        a.command = int(cmd);
        if (!readFlags(c, accelFlags, a.modifiers, accelFlagsExpected)) return false;
        t.entries.push_back(std::move(a));
    }
    return p.fail(p.lines.back().number, "END of the accelerator table", "end of script");
}

// ---- TRANSLATE ----------------------------------------------------------------------------

struct Translation {
    std::string from, to, scope;  // scope: a resource name, "" for every resource
    // Set by translate when the entry replaces a text; entries left unset make the whole parse
    // fail.
    bool used = false;
};

bool parseTranslations(Parser& p, std::vector<Translation>& out)
{
    while (p.at < p.lines.size()) {
        const Line& l = p.lines[p.at++];
        Cursor c{p, l};
        if (isWord(l, "END")) { ++c.at; return c.end("end of line after END"); }
        Translation t;
        if (!c.string(t.from, "the English text in quotes or END")) return false;
        std::string eq;
        // If another word was read, the cursor steps back so that the message shows it. If no word
        // was read, eq is empty, the cursor has not moved and the error is already recorded.
        if (!c.word(eq, "'='") || eq != "=") { if (eq.size()) --c.at; return c.fail("'='"); }
        if (!c.string(t.to, "the translated text in quotes")) return false;
        if (c.peekWord("IN")) {
            ++c.at;
            if (!c.name(t.scope, "a resource name after IN")) return false;
        }
        if (!c.end("end of line, or IN and a resource name")) return false;
        out.push_back(std::move(t));
    }
    return p.fail(p.lines.back().number, "END of the translations", "end of script");
}

// A scoped entry wins over a global one for the same text.
void translate(std::string& text, std::string_view scope, std::vector<Translation>& table)
{
    // Empty texts, such as those of separators or unlabelled controls, are left alone and mark no
    // entry as used.
    if (text.empty()) return;
    Translation* global = nullptr;
    for (Translation& t : table) {
        if (t.from != text) continue;
        // Returns at once, even when a global entry came earlier in the table. The replaced text
        // is not looked up again, so a translation that equals another entry's English text stays
        // as it is.
        if (!t.scope.empty() && sameName(t.scope, scope)) { t.used = true; text = t.to; return; }
        // Only the first global entry for a text counts; a later duplicate is never marked used.
        if (t.scope.empty() && !global) global = &t;
    }
    if (global) { global->used = true; text = global->to; }
}

void translateItems(std::vector<MenuItem>& items, std::string_view scope,
                    std::vector<Translation>& table)
{
    // The scope stays the menu's name at every depth, so an entry limited with IN applies to all
    // nested popups of that menu.
    for (MenuItem& m : items) {
        translate(m.text, scope, table);
        translate(m.keyText, scope, table);
        translateItems(m.items, scope, table);
    }
}

}  // namespace

std::string ResourceError::message() const
{
    char head[64];
    // Gives messages such as "app.txt:12: expected 'END', found end of line"; only the number goes
    // through the fixed buffer, the texts of any length are appended.
    std::snprintf(head, sizeof head, ":%d: expected ", line);
    return file + head + expected + ", found " + found;
}

bool parseResourceScript(std::string_view text, std::string_view fileName, Module& out,
                         ResourceError& error)
{
    // Everything is gathered in locals and moved to out at the very end, so a failed parse leaves
    // the caller's module as it was.
    Parser p;
    p.file = fileName;
    // Holds the resources read so far; the duplicate checks below search it with the same lookups
    // that callers use, so names differing only in case clash.
    Module m;
    // Shared by all STRINGS blocks of the script, so a repeated id is replaced across blocks as
    // well.
    std::map<int, std::string> strings;
    std::vector<Translation> translations;
    std::vector<int> translationLines;
    if (tokenize(text, p)) {
        // Each pass takes the first line of a statement or block; the block parsers consume the
        // lines up to END through p.at.
        while (p.at < p.lines.size() && !p.failed) {
            const Line& l = p.lines[p.at++];
            Cursor c{p, l};
            std::string kw;
            if (!c.word(kw, "DEFINE, MENU, DIALOG, STRINGS, ACCELERATORS or TRANSLATE")) break;
            if (sameName(kw, "DEFINE")) {
                std::string name;
                long value = 0;
                if (!c.word(name, "the id's name")) break;
                if (!isIdName(name)) { --c.at; c.fail("a name of letters, digits and _"); break; }
                if (!c.number(value, "the id's number") || !c.end("end of line after the number")) break;
                // emplace leaves an existing value in place, so repeating a DEFINE with the same
                // number is allowed and changes nothing.
                auto [it, added] = p.defines.emplace(name, value);
                // the same name twice must mean the same id, or one of the uses is wrong
                if (!added && it->second != value)
                    { c.at = 1; c.fail(("a name not defined before as " + std::to_string(it->second)).c_str()); break; }
            } else if (sameName(kw, "MENU")) {
                Menu menu;
                if (!c.name(menu.name, "the menu's name") || !c.end("end of line after the name"))
                    break;
                // Checked before the items are read, so the error points at the name and not into
                // the block.
                if (findMenu(m, menu.name)) { --c.at; c.fail("a menu name not used before"); break; }
                if (!parseMenuItems(p, menu.items, 0)) break;
                m.menus.push_back(std::move(menu));
            } else if (sameName(kw, "DIALOG")) {
                DialogTemplate d;
                if (!parseDialog(p, c, d)) break;
                // The name is known only after parseDialog has read the whole block, and c has
                // moved past it; the error is therefore built from the saved line and name.
                if (findDialog(m, d.name))
                    { p.fail(l.number, "a dialog name not used before", "'" + d.name + "'"); break; }
                m.dialogs.push_back(std::move(d));
            } else if (sameName(kw, "STRINGS")) {
                if (!c.end("end of line after STRINGS")) break;
                if (!parseStrings(p, strings)) break;
            } else if (sameName(kw, "ACCELERATORS")) {
                AcceleratorTable t;
                if (!c.name(t.name, "the table's name") || !c.end("end of line after the name"))
                    break;
                if (findAccelerators(m, t.name))
                    { --c.at; c.fail("an accelerator table name not used before"); break; }
                if (!parseAccelerators(p, t)) break;
                m.accelerators.push_back(std::move(t));
            } else if (sameName(kw, "TRANSLATE")) {
                if (!c.end("end of line after TRANSLATE")) break;
                size_t first = translations.size();
                if (!parseTranslations(p, translations)) break;
                // Keeps translationLines parallel to translations: each entry gets the line of the
                // TRANSLATE statement that opened its block.
                for (size_t i = first; i < translations.size(); ++i) translationLines.push_back(l.number);
            } else {
                --c.at;
                // No break is needed: fail sets p.failed, which ends the loop.
                c.fail("DEFINE, MENU, DIALOG, STRINGS, ACCELERATORS or TRANSLATE");
            }
        }
    }
    if (p.failed) {
        error = p.err;
        return false;
    }
    // The map yields ids in ascending order without duplicates, which the binary search in
    // findModuleString depends on.
    for (const auto& [id, s] : strings) m.strings.push_back({id, s});
    // Runs after the whole script is read, so a TRANSLATE block may stand before the resources it
    // changes. Menus and dialogs are translated, the string table is not: an entry matching only a
    // string there counts as unused.
    if (!translations.empty()) {
        for (Menu& menu : m.menus) translateItems(menu.items, menu.name, translations);
        for (DialogTemplate& d : m.dialogs) {
            translate(d.caption, d.name, translations);
            for (DialogControl& ctl : d.controls) translate(ctl.text, d.name, translations);
        }
        // an entry that matches nothing is a typo in the translation: say where
        for (size_t i = 0; i < translations.size(); ++i)
            if (!translations[i].used) {
                error = {std::string(fileName), translationLines[i],
                         "a text that some resource holds",
                         "\"" + translations[i].from + "\" (not used)"};
                return false;
            }
    }
    out = std::move(m);
    return true;
}

// ---- lookups ------------------------------------------------------------------------------

const Menu* findMenu(const Module& module, std::string_view name)
{
    // The result points into the module and is valid only while its list of menus is neither
    // changed nor destroyed; the other lookups return such pointers too.
    for (const Menu& m : module.menus)
        if (sameName(m.name, name)) return &m;
    return nullptr;
}

const DialogTemplate* findDialog(const Module& module, std::string_view name)
{
    for (const DialogTemplate& d : module.dialogs)
        if (sameName(d.name, name)) return &d;
    return nullptr;
}

const AcceleratorTable* findAccelerators(const Module& module, std::string_view name)
{
    for (const AcceleratorTable& t : module.accelerators)
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

const char* findModuleString(const Module& module, int id)
{
    auto it = std::lower_bound(module.strings.begin(), module.strings.end(), id,
                               [](const StringResource& s, int v) { return s.id < v; });
    // lower_bound stops at the first id not below the wanted one: with ids 10 and 20, asking for
    // 15 stops at 20, so equality must still be checked.
    if (it == module.strings.end() || it->id != id) return nullptr;
    return it->text.c_str();
}

const DialogControl* findControl(const DialogTemplate& dialog, int id)
{
    // Ids need not be unique, as several controls may have -1; the first in script order is
    // returned.
    for (const DialogControl& c : dialog.controls)
        if (c.id == id) return &c;
    return nullptr;
}

const MenuItem* findMenuItem(const std::vector<MenuItem>& items, int id)
{
    // Searches depth first in menu order and returns commands only; popups are searched but never
    // returned themselves.
    for (const MenuItem& m : items) {
        if (m.kind == MenuItemKind::Command && m.id == id) return &m;
        if (m.kind == MenuItemKind::Popup)
            if (const MenuItem* found = findMenuItem(m.items, id)) return found;
    }
    return nullptr;
}

const MenuItem* findMenuItem(const Menu& menu, int id) { return findMenuItem(menu.items, id); }

int matchAccelerator(const AcceleratorTable& table, char32_t character,
                     std::string_view virtualKey, unsigned modifiers)
{
    // The first entry that matches wins, so the order in the script decides between overlapping
    // ones.
    for (const Accelerator& a : table.entries) {
        if (a.character != 0) {
            if (a.modifiers & AccelCtrl) {
                // Ctrl and a letter: the letter in either case
                char32_t lower = a.character >= 'A' && a.character <= 'Z' ? a.character + 32 : a.character;
                // Typed character and key name are both folded to lower case, so either can match:
                // an entry "S" with CTRL is found by the character s or by the key "S", even when
                // the character passed is something else.
                char32_t typed = character >= 'A' && character <= 'Z' ? character + 32 : character;
                std::string_view k = virtualKey;
                bool keyMatch = k.size() == 1 && char32_t(k[0] >= 'A' && k[0] <= 'Z' ? k[0] + 32 : k[0]) == lower;
                // Ctrl must be down and Alt up; Shift is not looked at.
                if ((modifiers & (AccelCtrl | AccelAlt)) == AccelCtrl && (typed == lower || keyMatch))
                    return a.command;
                continue;
            }
            // A plain character must match in exact case. Shift is ignored because it already
            // shaped the character: "?" matches however it was typed.
            if (character == a.character && (modifiers & (AccelCtrl | AccelAlt)) == 0)
                return a.command;
            // Character entries never reach the key comparison below.
            continue;
        }
        // Key entries need exactly the same modifiers: F5 with CTRL does not match when Shift is
        // held as well.
        if (!virtualKey.empty() && sameName(a.virtualKey, virtualKey) && a.modifiers == modifiers)
            return a.command;
    }
    // 0 cannot be mistaken for a command, since the parser accepts command ids from 1 only.
    return 0;
}
