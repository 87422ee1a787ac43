// SPDX-License-Identifier: GPL-3.0-or-later
// The resource script parser: what a good script yields, and where and why a bad one fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/resources.h"

namespace {

// Feeds scripts to the resource parser and compares the module it fills or the error it reports.
// This script holds each kind of resource the first test looks up, along with nesting, escapes,
// continued lines and a repeated string id. A table of faulty scripts then fixes the line and the
// whole message for each fault. The last test cuts and damages a real script in many places and
// asks only that a failure names a line inside it.
const char* const kGood = R"(# a small module
MENU MainMenu
  POPUP "&File"
    ITEM 10 "&Open..." "O"
    SEPARATOR
    POPUP "&Recent"
      ITEM 11 "One"
    END
    ITEM 12 "E&xit" "Q" CHECKED GRAYED
  END
  ITEM 13 "&Stop" "S"
END
DIALOG Panel 0 0 100 50 POPUP TITLEBAR SYSMENU
  CAPTION "A \"quoted\" panel"
  FONT 9 "DejaVu Sans"
  DEFPUSH 1 "OK" 4 30 40 14 TABSTOP
  EDIT 5 "" 4 4 60 12 READONLY BORDER
  LTEXT -1 "label" 70 4 26 8
END
STRINGS
  7 "line one\n" \
    "line two\tend \\"
  3 "three"
  7 "replaced\n" "twice"
END
ACCELERATORS keys
  "s" 5
  "ü" 6
  VK escape 7
  VK z 8 CTRL SHIFT
END
)";

TEST(ResourceParser, ReadsEveryKindOfResource)
{
    Module m;
    ResourceError e;
    ASSERT_TRUE(parseResourceScript(kGood, "good.rc", m, e)) << e.message();

    // Written MainMenu in the script: names are matched without regard to case, for dialogs and
    // key tables as well.
    const Menu* menu = findMenu(m, "MAINMENU");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    const MenuItem& file = menu->items[0];
    EXPECT_EQ(file.kind, MenuItemKind::Popup);
    EXPECT_EQ(file.text, "&File");
    // The separator and the nested popup count as items too, so "E&xit" stands at position 3.
    ASSERT_EQ(file.items.size(), 4u);
    EXPECT_EQ(file.items[0].keyText, "O");
    EXPECT_EQ(file.items[1].kind, MenuItemKind::Separator);
    EXPECT_EQ(file.items[2].items[0].id, 11);
    EXPECT_EQ(file.items[3].flags, unsigned(MenuChecked | MenuGrayed));
    // Found by id although it lies two popups deep.
    EXPECT_EQ(findMenuItem(*menu, 11)->text, "One");
    EXPECT_EQ(menu->items[1].kind, MenuItemKind::Command);
    EXPECT_EQ(findMenuItem(*menu, 99), nullptr);

    const DialogTemplate* d = findDialog(m, "panel");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "A \"quoted\" panel");
    EXPECT_EQ(d->style, unsigned(DialogPopup | DialogCaption | DialogSysMenu));
    EXPECT_EQ(d->font.face, "DejaVu Sans");
    EXPECT_EQ(d->font.pointSize, 9);
    EXPECT_EQ(d->rect.width, 100);
    ASSERT_EQ(d->controls.size(), 3u);
    EXPECT_EQ(findControl(*d, 1)->kind, ControlKind::DefaultPushButton);
    EXPECT_EQ(findControl(*d, 5)->style, unsigned(ControlReadOnly | ControlBorder));
    // Controls with the id -1 are reached by position, as several labels may carry it.
    EXPECT_EQ(d->controls[2].id, -1);
    EXPECT_EQ(findControl(*d, 2), nullptr);

    // The script has three entries but only two ids: the second entry for 7 replaces the first.
    // Quoted pieces in one entry are joined, which makes "replaced\ntwice".
    ASSERT_EQ(m.strings.size(), 2u);
    EXPECT_STREQ(findModuleString(m, 3), "three");
    EXPECT_STREQ(findModuleString(m, 7), "replaced\ntwice");
    EXPECT_EQ(findModuleString(m, 4), nullptr);

    const AcceleratorTable* keys = findAccelerators(m, "KEYS");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(matchAccelerator(*keys, 's', "S", 0), 5);
    // An entry given as a character matches exactly that character, so "s" does not answer to 'S'.
    EXPECT_EQ(matchAccelerator(*keys, 'S', "S", AccelShift), 0);
    EXPECT_EQ(matchAccelerator(*keys, U'ü', "", 0), 6);
    EXPECT_EQ(matchAccelerator(*keys, 0x1b, "Escape", 0), 7);
    // An entry given with VK matches the key's name and needs exactly its own modifiers. Escape
    // with Shift finds nothing, and Z needs both Ctrl and Shift, so Ctrl alone gives 0 below.
    EXPECT_EQ(matchAccelerator(*keys, 0, "Escape", AccelShift), 0);
    EXPECT_EQ(matchAccelerator(*keys, 0x1a, "Z", AccelCtrl | AccelShift), 8);
    EXPECT_EQ(matchAccelerator(*keys, 0x1a, "Z", AccelCtrl), 0);
}

TEST(ResourceParser, ContinuedStringKeepsLaterLinesNumbered)
{
    Module m;
    ResourceError e;
    EXPECT_FALSE(parseResourceScript("STRINGS\n 1 \"a\" \\\n  \"b\"\n 2 x\nEND\n", "s.rc", m, e));
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.message(), "s.rc:4: expected the string's text in quotes, found 'x'");
}

TEST(ResourceParser, TranslationsReplaceTextsByScopeThenEverywhere)
{
    // "Apply" appears in the menu and in both dialogs, so one word shows which translation reaches
    // which place. The scope is written as a small d to show that it finds dialog D.
    const char* script = R"(
MENU M
  POPUP "&File"
    ITEM 1 "Apply" "A"
  END
END
DIALOG D 0 0 10 10
  CAPTION "Panel"
  PUSH 2 "Apply" 0 0 5 5
  LTEXT -1 "Apply" 0 0 5 5
END
DIALOG E 0 0 10 10
  PUSH 3 "Apply" 0 0 5 5
END
TRANSLATE
  "&File" = "&Datei"
  "Apply" = "Übernehmen"
  "Apply" = "Anwenden" IN d
  "Panel" = "Tafel"
END
)";
    Module m;
    ResourceError e;
    ASSERT_TRUE(parseResourceScript(script, "t.rc", m, e)) << e.message();
    EXPECT_EQ(findMenu(m, "M")->items[0].text, "&Datei");
    // The general translation applies outside D only. Inside D the entry with IN wins, although it
    // stands after the general one in the script.
    EXPECT_EQ(findMenuItem(*findMenu(m, "M"), 1)->text, "Übernehmen");
    // The key text is left alone: only labels, captions and control texts are translated.
    EXPECT_EQ(findMenuItem(*findMenu(m, "M"), 1)->keyText, "A");
    EXPECT_EQ(findDialog(m, "D")->caption, "Tafel");
    EXPECT_EQ(findControl(*findDialog(m, "D"), 2)->text, "Anwenden");
    EXPECT_EQ(findDialog(m, "D")->controls[1].text, "Anwenden");
    EXPECT_EQ(findControl(*findDialog(m, "E"), 3)->text, "Übernehmen");
}

// The line is held apart from the message, so a wrong number in the error's own field is noticed
// even when the text reads right.
struct BadScript {
    const char* name;
    const char* text;
    int line;
    const char* message;  // the whole "FILE:LINE: expected X, found Y"
};

const BadScript kBadScripts[] = {
    {"unknown statement", "MENUS M\nEND\n", 1,
     "bad.rc:1: expected DEFINE, MENU, DIALOG, STRINGS, ACCELERATORS or TRANSLATE, found 'MENUS'"},
    {"name not defined", "DEFINE CMD_OPEN 5\nMENU M\n  ITEM CMD_OPNE \"a\"\nEND\n", 3,
     "bad.rc:3: expected a command id from 1 to 65535, found 'CMD_OPNE' (not defined)"},
    {"defined name out of range", "DEFINE CMD_NONE 0\nACCELERATORS K\n  \"a\" CMD_NONE\nEND\n", 3,
     "bad.rc:3: expected a command id from 1 to 65535, found 'CMD_NONE'"},
    {"name defined twice", "DEFINE CMD_A 5\nDEFINE CMD_A 5\nDEFINE CMD_A 6\n", 3,
     "bad.rc:3: expected a name not defined before as 5, found 'CMD_A'"},
    {"name with a dash", "DEFINE CMD-A 5\n", 1, "bad.rc:1: expected a name of letters, digits and _, found 'CMD-A'"},
    {"define without number", "DEFINE CMD_A\n", 1, "bad.rc:1: expected the id's number, found end of line"},
    {"menu without end", "MENU M\n  ITEM 1 \"a\"\n", 2, "bad.rc:2: expected END of the menu, found end of script"},
    {"item id zero", "MENU M\n  ITEM 0 \"a\"\nEND\n", 2,
     "bad.rc:2: expected a command id from 1 to 65535, found number 0"},
    {"item without label", "MENU M\n  ITEM 5\nEND\n", 2,
     "bad.rc:2: expected the item's label in quotes, found end of line"},
    {"unknown menu flag", "MENU M\n  ITEM 5 \"a\" \"b\" BOLD\nEND\n", 2,
     "bad.rc:2: expected a menu flag (CHECKED, GRAYED, BREAK) or end of line, found 'BOLD'"},
    {"unterminated string", "STRINGS\n  1 \"abc\nEND\n", 2, "bad.rc:2: expected a closing quote, found end of line"},
    {"unknown escape", "STRINGS\n  1 \"a\\qb\"\nEND\n", 2,
     "bad.rc:2: expected one of the escapes \\n \\t \\\" \\\\, found \\q"},
    {"string id text", "STRINGS\n  one \"a\"\nEND\n", 2,
     "bad.rc:2: expected a string id from 0 to 65535 or END, found 'one'"},
    {"string id too big", "STRINGS\n  70000 \"a\"\nEND\n", 2,
     "bad.rc:2: expected a string id from 0 to 65535 or END, found number 70000"},
    {"huge number", "STRINGS\n  99999999999 \"a\"\nEND\n", 2,
     "bad.rc:2: expected a number from -1000000 to 1000000, found 99999999999"},
    {"dialog without size", "DIALOG D 0 0 10\nEND\n", 1,
     "bad.rc:1: expected a height in dialog units from 0 to 32767, found end of line"},
    {"negative width", "DIALOG D 0 0 -5 10\nEND\n", 1,
     "bad.rc:1: expected a width in dialog units from 0 to 32767, found number -5"},
    {"unknown control kind", "DIALOG D 0 0 10 10\n  BUTTON 1 \"a\" 0 0 1 1\nEND\n", 2,
     "bad.rc:2: expected CAPTION, FONT, a control kind (PUSH, DEFPUSH, CHECK, RADIO, GROUP, EDIT, "
     "LTEXT, CTEXT, RTEXT, FRAME, LISTBOX, COMBOBOX, HSCROLL, VSCROLL, CUSTOM) or END, found 'BUTTON'"},
    {"control id below -1", "DIALOG D 0 0 10 10\n  PUSH -2 \"a\" 0 0 1 1\nEND\n", 2,
     "bad.rc:2: expected a control id from -1 to 65535, found number -2"},
    {"control style", "DIALOG D 0 0 10 10\n  PUSH 1 \"a\" 0 0 1 1 SHINY\nEND\n", 2,
     "bad.rc:2: expected a control style (TABSTOP, GROUPSTART, DISABLED, HIDDEN, READONLY, MULTILINE, "
     "NUMBER, BORDER, VSCROLLBAR, SORT) or end of line, found 'SHINY'"},
    {"dialog twice", "DIALOG D 0 0 1 1\nEND\nDIALOG d 0 0 1 1\nEND\n", 3,
     "bad.rc:3: expected a dialog name not used before, found 'd'"},
    {"menu twice", "MENU M\nEND\nMENU m\nEND\n", 3, "bad.rc:3: expected a menu name not used before, found 'm'"},
    {"two characters", "ACCELERATORS K\n  \"ab\" 1\nEND\n", 2,
     "bad.rc:2: expected exactly one character in quotes, found string \"ab\""},
    {"unknown virtual key", "ACCELERATORS K\n  VK Hyper 1\nEND\n", 2,
     "bad.rc:2: expected a virtual key name (Escape, F1, Left, PageUp, A, ...), found 'Hyper'"},
    {"accelerator without command", "ACCELERATORS K\n  \"a\"\nEND\n", 2,
     "bad.rc:2: expected a command id from 1 to 65535, found end of line"},
    {"accelerator modifier", "ACCELERATORS K\n  \"a\" 1 META\nEND\n", 2,
     "bad.rc:2: expected CTRL, SHIFT, ALT or end of line, found 'META'"},
    {"translation without equals", "TRANSLATE\n  \"a\" \"b\"\nEND\n", 2, "bad.rc:2: expected '=', found string \"b\""},
    {"translation of nothing", "MENU M\n  ITEM 1 \"Open\"\nEND\nTRANSLATE\n  \"Opne\" = \"Öffnen\"\nEND\n", 4,
     "bad.rc:4: expected a text that some resource holds, found \"Opne\" (not used)"},
    {"words after END", "MENU M\nEND now\n", 2, "bad.rc:2: expected end of line after END, found 'now'"},
    {"continuation at the end", "STRINGS\n  1 \"a\" \\", 2,
     "bad.rc:2: expected a line after a continuation backslash, found end of script"},
    {"text after continuation", "STRINGS\n  1 \"a\" \\ x\nEND\n", 2,
     "bad.rc:2: expected end of line after a continuation backslash, found x"},
};

TEST(ResourceParser, BadScriptsSayWhereAndWhat)
{
    for (const BadScript& b : kBadScripts) {
        SCOPED_TRACE(b.name);
        Module m;
        // Put in before parsing, so a parser that cleared or partly filled the caller's module
        // before meeting the fault would be caught.
        m.strings.push_back({1, "kept"});
        ResourceError e;
        EXPECT_FALSE(parseResourceScript(b.text, "bad.rc", m, e));
        EXPECT_EQ(e.line, b.line);
        // Compares the whole message, so a change to any wording or to a list of allowed words in
        // the parser needs the same change in the table.
        EXPECT_EQ(e.message(), b.message);
        // a failed parse leaves what the caller held
        ASSERT_EQ(m.strings.size(), 1u);
        EXPECT_EQ(m.strings[0].text, "kept");
    }
}

// Names given by DEFINE stand for ids in menus, dialogs and accelerator tables alike.
TEST(ResourceParser, DefinedNamesStandForTheirIds)
{
    // The names have to be defined before their first use. The script uses them in the four places
    // that take an id: a menu item, a control, a character key and a VK key.
    const char* script = "DEFINE CMD_OPEN 1152\nDEFINE IDC_NAME 701\n"
                         "MENU M\n  POPUP \"File\"\n    ITEM CMD_OPEN \"Open\"\n  END\nEND\n"
                         "DIALOG D 0 0 10 10\n  EDIT IDC_NAME \"\" 0 0 1 1\nEND\n"
                         "ACCELERATORS K\n  \"o\" CMD_OPEN\n  VK F2 CMD_OPEN CTRL\nEND\n";
    Module m;
    ResourceError e;
    ASSERT_TRUE(parseResourceScript(script, "named.rc", m, e)) << e.message();
    ASSERT_NE(findMenu(m, "M"), nullptr);
    EXPECT_NE(findMenuItem(*findMenu(m, "M"), 1152), nullptr);
    ASSERT_NE(findDialog(m, "D"), nullptr);
    EXPECT_NE(findControl(*findDialog(m, "D"), 701), nullptr);
    const AcceleratorTable* k = findAccelerators(m, "K");
    ASSERT_NE(k, nullptr);
    // Stops the test unless both entries are there, as the next lines read them by position.
    ASSERT_EQ(k->entries.size(), 2u);
    EXPECT_EQ(k->entries[0].command, 1152);
    EXPECT_EQ(k->entries[1].command, 1152);
}

TEST(ResourceParser, EmptyScriptIsAnEmptyModule)
{
    Module m;
    ResourceError e;
    // An empty script is valid, and so is one with only comments and blank lines; neither adds
    // anything to the module.
    EXPECT_TRUE(parseResourceScript("", "empty.rc", m, e));
    EXPECT_TRUE(parseResourceScript("# only a comment\n\n", "empty.rc", m, e));
    EXPECT_TRUE(m.menus.empty() && m.dialogs.empty() && m.strings.empty() && m.accelerators.empty());
}

}  // namespace

namespace {

// Returns empty text when the file cannot be opened. The size check in the test below turns that
// into a failure, where an empty script would otherwise parse without complaint.
std::string readFile(const std::string& path)
{
    std::string text;
    // Binary mode keeps the bytes as they are, so offsets into the text match those in the file.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Cut and damaged copies of a real script: every failure names a line inside the script.
TEST(ResourceParser, DamagedScriptsFailCleanly)
{
    // the names the build defines for the script come first, as in the module
    const std::string script = readFile(std::string(TS_BINARY_DIR) + "/lang/tramb_ids.rc") +
                               readFile(std::string(TS_DATA_DIR) + "/../../lang/tramb_eng/tramb.rc");
    // Guards against an empty or missing script, with which both loops would have next to nothing
    // to test.
    ASSERT_GT(script.size(), 1000u);
    // Starts at one, so text after the last newline counts as a line as well.
    int lines = 1;
    for (char c : script) lines += c == '\n';
    auto check = [&](const std::string& text) {
        Module m;
        ResourceError e;
        // Success is accepted too: a cut between two resources, or a changed byte inside a comment
        // or a label, can leave a valid script. Only failures are held to naming a line from 1 to
        // the script's last and saying what was expected.
        if (!parseResourceScript(text, "cut.rc", m, e)) {
            EXPECT_GE(e.line, 1);
            EXPECT_LE(e.line, lines);
            EXPECT_FALSE(e.expected.empty());
        }
    };
    // Cuts the script before each newline in turn, so every copy ends without one and most stop
    // inside an open block.
    for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 1))
        check(script.substr(0, at));
    // Characters with a meaning in the grammar, two ordinary ones, a zero byte, and 0xc3, which
    // opens a two-byte UTF-8 character and is incomplete without a fitting second byte.
    const char damage[] = {'"', '\\', '#', '\n', 'x', '-', '\0', '\xc3'};
    // The step of 53 shares no factor with the eight damage bytes, so each comes up in turn:
    // offsets 0, 53, 106 and 159 pick entries 0, 5, 2 and 7. A step of 56 would use the first one
    // only.
    for (size_t at = 0; at < script.size(); at += 53) {
        // A fresh copy for each offset, so a script carries just one changed byte and its length
        // stays the same.
        std::string bad = script;
        bad[at] = damage[at % sizeof damage];
        check(bad);
    }
}

}  // namespace
