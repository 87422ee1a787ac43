// SPDX-License-Identifier: GPL-3.0-or-later
// Every painter module holds the three menus with their popups where the painter looks for
// them, the twelve panel templates with the control ids the painter addresses, its key table
// and its strings.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/core/modules.h"

namespace {

// Loads each painter module and checks that its menus, panel templates, key table and strings hold
// the ids the painter works with. The parameterised tests run once for each name in this list,
// with the fixture loading the module before a test and freeing it after. Hints shown in menus are
// checked against the English module's key table, whichever module is under test. The plain tests
// at the end compare exact texts of a few modules and look for texts left in English in the
// translated ones.
const char* const painterModules[] = {
    "tramb_bah", "tramb_chs", "tramb_cht", "tramb_eng", "tramb_fra", "tramb_ger",
    "tramb_ita", "tramb_jap", "tramb_kor", "tramb_prt", "tramb_spa", "tramb_thai",
};

// Each run adds ten ids, one per table row, starting at first and going up by step. {841, 1} gives
// 841 to 850, and {1710, 10} gives 1710, 1720 and so on to 1800.
std::vector<int> ids(std::initializer_list<int> fixed, std::initializer_list<std::pair<int, int>> runs = {})
{
    std::vector<int> v(fixed);
    for (auto [first, step] : runs)
        for (int r = 0; r < 10; ++r) v.push_back(first + step * r);
    return v;
}

// An empty id list still has its template looked up and its controls checked for repeated ids and
// for size; only the search for particular ids falls away.
struct TemplateIds {
    const char* name;
    std::vector<int> ids;
};

const std::vector<TemplateIds>& painterTemplates()
{
    // Built once, on the first call, and shared by all modules. In the Volume Table the ids count
    // by column inside a row and by ten between rows, so row 2, column 3, both from zero, is 1710
    // + 20 + 3 = 1733. The Layer Names, Depth Table and Area Table runs count by one down each
    // column instead.
    static const std::vector<TemplateIds> t = {
        {"SelectColour", ids({130, 146, 129, 141, 144, 154, 120, 121, 122, 123, 124, 125, 126,
                              127, 128, 132})},
        {"Viewing", ids({156, 150, 171, 160, 152, 163, 164, 172, 151, 155, 162, 153, 166, 167,
                         168, 161, 173, 174, 100, 101, 102})},
        {"FloatTool", ids({311, 312, 313, 314, 324, 323, 321, 322, 315})},
        {"LayerNames", ids({831, 113, 863, 861, 870, 869, 880, 881, 882, 883, 884, 943, 944, 945,
                            1010, 1011, 1012, 864, 862},
                           {{841, 1}, {821, 1}, {950, 1}, {901, 1}, {921, 1}})},
        {"DepthCtl", ids({1121, 1122, 1123, 1124, 1125, 1100, 1106, 1107, 1101, 1102, 1131,
                          1132, 1160, 1161, 1162, 1163, 1164, 1165, 1166, 1140, 1141, 1142})},
        {"DepthTable", ids({1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 111,
                            1283, 1290, 1291, 1297, 1298, 1292, 1293, 1294, 1310, 1311, 1301,
                            1295, 1300, 1296},
                           {{1220, 1}, {1260, 1}, {1240, 1}})},
        {"AreaTable", ids({1511, 1502, 1503, 1504, 1507, 1508, 1509, 1510, 1506, 1505, 110},
                          {{1401, 1}, {1431, 1}})},
        {"VolumeTable", ids({1650, 1651, 1652, 1653, 1611, 1612, 1613, 1614, 1654, 1655, 1656,
                             1657, 1658, 1659, 1660, 1661, 1662, 1663, 1664, 1665, 1666, 1667,
                             1670, 1671},
                            {{1710, 10}, {1711, 10}, {1712, 10}, {1713, 10}, {1714, 10},
                             {1715, 10}, {1716, 10}})},
        {"Legend", ids({301, 302, 303, 304, 305, 306, 294, 291, 292, 293})},
        {"Axis3d", ids({731, 732, 733, 734, 735, 722, 721, 742, 701, 702, 703, 704, 705, 706,
                        707, 708})},
        {"Pal", {}},
        {"SmallPlan", {}},
    };
    return t;
}

// The parameter is the file name without its extension. Pointers that the find functions return
// lead into this module's resources, so they are for use before TearDown frees it.
class PainterModule : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string error;
        // A failure here skips the test body, but googletest still runs TearDown, so freeModule
        // also meets modules that did not load.
        ASSERT_TRUE(loadModuleFile(std::string(GetParam()) + ".so", "Tramb_Lan", module, error))
            << error;
    }
    void TearDown() override { freeModule(module); }
    LanguageModule module;
};

// Uses EXPECT, so one run lists every missing id of a popup. Items beyond the wanted ones are
// allowed.
void expectItems(const MenuItem& popup, std::vector<int> want)
{
    for (int id : want) EXPECT_NE(findMenuItem(popup.items, id), nullptr) << "item " << id;
}

TEST_P(PainterModule, MainMenuPopupsHoldTheItemsThePainterTicks)
{
    // Other tests here ask for TRAMBSMENU: resource names are found whatever their case.
    const Menu* menu = findMenu(module.resources, "TrambsMenu");
    ASSERT_NE(menu, nullptr);
    // The popups are addressed by position 0 to 5 below, so fewer than six would read past the
    // end.
    ASSERT_GE(menu->items.size(), 6u);
    for (const MenuItem& p : menu->items) EXPECT_EQ(p.kind, MenuItemKind::Popup);
    expectItems(menu->items[0], {181, 182, 183, 185, 187, 890, 891});
    expectItems(menu->items[1], {244, 242, 243, 241, 245, 246, 216, 217, 218, 225, 224, 226, 219});
    expectItems(menu->items[2], {223, 699, 205, 220, 186, 227, 212, 201, 202, 203, 204, 206});
    expectItems(menu->items[3], {211, 228, 229, 230, 214, 215});
    expectItems(menu->items[4], {235, 236, 238});
    ASSERT_EQ(menu->items[5].items.size(), 12u);
    // The order in the popup follows neither the command number nor the language index: position 3
    // holds 3005, which is index 5. Code that ticks a language has to find the item by its
    // command, not by its position.
    const int languageOrder[] = {3000, 3002, 3001, 3005, 3003, 3010, 3004, 3006, 3008, 3007, 3009, 3011};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(menu->items[5].items[i].id, languageOrder[i]);
    // Taken from the back and not by number, since the check above sets only a lower limit on the
    // number of popups.
    expectItems(menu->items.back(), {425, 424, 420, 421, 422, 423, 426, 427});
    EXPECT_TRUE(findMenuItem(*menu, 238)->flags & MenuGrayed);
}

// The keys the main window takes itself (characters no accelerator takes) that run a menu command.
struct WindowKey {
    char32_t character;
    int command;
};
// Letters stand in upper case because commandOfHint raises the typed character before comparing.
// An entry in lower case would never match.
const WindowKey painterWindowKeys[] = {
    {U'F', 201}, {U'I', 202}, {U'O', 203}, {U'-', 204}, {U'A', 222},
    {U'+', 216}, {U'3', 699}, {U'M', 205}, {U'P', 223},
};

// The command the key a hint names runs: through the key table first, as the loop does, then
// the window's own keys; a letter in either case, "^Z" the letter with Ctrl.
int commandOfHint(const AcceleratorTable& table, const std::string& hint)
{
    // Ctrl with a letter types a control character: for "^Z", 'Z' - 'A' + 1 = 26, or 0x1a, passed
    // along with the key name "Z". The sum holds for capital letters only.
    if (hint.size() == 2 && hint[0] == '^')
        return matchAccelerator(table, char32_t(hint[1] - 'A' + 1), std::string(1, hint[1]), AccelCtrl);
    // No command is numbered 0, so a longer hint, such as a key's name or a letter that takes
    // several UTF-8 bytes, fails the caller's comparison with the item's id.
    if (hint.size() != 1) return 0;
    char32_t c = char32_t(hint[0]);
    // Tries the character as written, then in lower case, then in upper case, and the first
    // command found wins. For "k" the key table answers 244 at once. The key name stays empty, so
    // only the character can match.
    for (char32_t typed : {c, char32_t(tolower(int(c))), char32_t(toupper(int(c)))}) {
        if (int command = matchAccelerator(table, typed, "", 0)) return command;
        for (const WindowKey& k : painterWindowKeys)
            if (char32_t(toupper(int(typed))) == k.character) return k.command;
    }
    return 0;
}

// Every command item of the menu that shows a key hint, at any depth.
std::vector<const MenuItem*> hintedCommands(const Menu& menu)
{
    // Walks the tree with a stack in place of recursion, so the result does not come in menu
    // order. The pointers lead into the menu passed in, which has to outlive them.
    std::vector<const MenuItem*> out, open;
    for (const MenuItem& top : menu.items) open.push_back(&top);
    while (!open.empty()) {
        const MenuItem* item = open.back();
        open.pop_back();
        for (const MenuItem& child : item->items) open.push_back(&child);
        // Popups are opened but not collected themselves, since they run no command.
        if (item->kind == MenuItemKind::Command && !item->keyText.empty()) out.push_back(item);
    }
    return out;
}

// A hint beside a menu item names the key that really runs it, or there is none: the key table
// (the program's own, the English module's) is not the menu's to change.
TEST_P(PainterModule, MainMenuShowsTheKeysThatRunItsItems)
{
    const Menu* menu = findMenu(module.resources, "TRAMBSMENU");
    ASSERT_NE(menu, nullptr);
    // A second module, even when the one under test is already English: the painter keeps the
    // English key table in every language.
    LanguageModule own;
    std::string error;
    ASSERT_TRUE(loadModuleFile("tramb_eng.so", "Tramb_Lan", own, error)) << error;
    const AcceleratorTable* table = findAccelerators(own.resources, "TRAMB");
    ASSERT_NE(table, nullptr);
    struct Key {
        int id;
        const char* text;
    };
    // An empty text is a requirement too: the item has to exist and show no key. That holds for
    // commands which no single key runs.
    const Key keys[] = {
        {181, ""},  {182, ""},  {183, ""},   {186, ""},  {187, ""},  {185, ""},  {244, "k"},
        {242, "X"}, {243, "D"}, {241, "Y"},  {245, ""},  {216, "+"}, {217, ""},  {218, "W"},
        {246, ""},  {225, ""},  {224, "V"},  {226, "U"}, {219, "^Z"}, {223, "P"}, {227, ""},
        {212, ""},  {205, "M"}, {201, "F"},  {202, "I"}, {203, "O"}, {204, "-"}, {206, "R"},
        {699, "3"}, {211, ""},  {220, ""},   {230, ""},  {214, "N"}, {215, ""},  {222, "A"},
        {213, "S"}, {425, ""},  {424, ""},   {420, ""},  {421, ""},  {426, ""},  {427, ""},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.id);
        const MenuItem* item = findMenuItem(*menu, k.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->keyText, k.text);
    }
    // The list above goes from known ids to hints; this goes from each hint shown to the key that
    // runs it. It also catches a hint on an item the list does not name.
    for (const MenuItem* item : hintedCommands(*menu))
        EXPECT_EQ(commandOfHint(*table, item->keyText), item->id) << item->text << " " << item->keyText;
    // the Language popup opens with Alt and a letter, as every other popup does
    for (const MenuItem& top : menu->items) EXPECT_NE(top.text.find('&'), std::string::npos) << top.text;
    // The table points into this module, so it is freed only after the last lookup.
    freeModule(own);
}

// The panels' menus the same way: a key typed in the Volume Table or Layer Names panel goes to
// its field or button, or at most to the main window's keys, so no hint there may name a key
// unless that key runs the item itself.
TEST_P(PainterModule, PanelMenusShowOnlyKeysThatRunTheirItems)
{
    LanguageModule own;
    std::string error;
    ASSERT_TRUE(loadModuleFile("tramb_eng.so", "Tramb_Lan", own, error)) << error;
    const AcceleratorTable* table = findAccelerators(own.resources, "TRAMB");
    ASSERT_NE(table, nullptr);
    for (const char* name : {"VOLUMEMENU", "LAYERMENU"}) {
        const Menu* menu = findMenu(module.resources, name);
        if (!menu) continue;  // an earlier edition without the panel
        // A panel hint is put through the same search as a main menu hint, so it passes only when
        // its key reaches that very command. With no hints in the menu there is nothing to
        // compare.
        for (const MenuItem* item : hintedCommands(*menu))
            EXPECT_EQ(commandOfHint(*table, item->keyText), item->id)
                << name << ": " << item->text << " " << item->keyText;
    }
    freeModule(own);
}

TEST_P(PainterModule, PanelMenusHoldTheirCommands)
{
    const Menu* layer = findMenu(module.resources, "LAYERMENU");
    // Both menus are required here, so a module without one fails in this test although the hint
    // test above passes over it.
    ASSERT_NE(layer, nullptr);
    for (int id : {974, 978, 977, 975, 971, 972, 973, 976, 1000, 1001, 1002, 1003, 1004, 1005,
                   981, 982, 983, 984, 985})
        EXPECT_NE(findMenuItem(*layer, id), nullptr) << id;
    const Menu* volume = findMenu(module.resources, "VOLUMEMENU");
    ASSERT_NE(volume, nullptr);
    // Four entries at the top hold the 21 commands below, so the search has to go down into the
    // popups to find them.
    ASSERT_EQ(volume->items.size(), 4u);
    for (int id : {1665, 1670, 1671, 1662, 1655, 1656, 1657, 1658, 1660, 1661, 1666, 1663, 1667,
                   1664, 1659, 1901, 1900, 1910, 1912, 1911, 1913})
        EXPECT_NE(findMenuItem(*volume, id), nullptr) << id;
}

TEST_P(PainterModule, TemplatesHoldEveryControlThePainterAddresses)
{
    for (const TemplateIds& t : painterTemplates()) {
        SCOPED_TRACE(t.name);
        const DialogTemplate* d = findDialog(module.resources, t.name);
        ASSERT_NE(d, nullptr);
        std::set<int> seen;
        for (const DialogControl& c : d->controls) {
            // Ids above zero must be unique in a template, because the painter finds a control by
            // its id and could reach only one of two. Labels that carry -1 may repeat.
            if (c.id > 0) {
                EXPECT_TRUE(seen.insert(c.id).second) << "id " << c.id << " twice";
            }
            // The right and bottom edges must lie inside the panel, in dialog units. A control at
            // x 70 that is 26 wide ends at 96 and fits a panel 100 wide.
            EXPECT_LE(c.rect.x + c.rect.width, d->rect.width) << "control " << c.id;
            EXPECT_LE(c.rect.y + c.rect.height, d->rect.height) << "control " << c.id;
        }
        for (int id : t.ids) EXPECT_NE(findControl(*d, id), nullptr) << "control " << id;
    }
    // the swatch markers are invisible; the row pitch is 26 pixels = 16 units
    const DialogTemplate* depth = findDialog(module.resources, "DEPTHTABLE");
    EXPECT_TRUE(findControl(*depth, 111)->style & ControlHidden);
    // The ids do not run in row order here: 1206 lies one row below 1204, and 1205 one row below
    // 1206. Sorting these controls by id would swap two rows.
    EXPECT_EQ(findControl(*depth, 1206)->rect.y - findControl(*depth, 1204)->rect.y, 16);
    EXPECT_EQ(findControl(*depth, 1205)->rect.y - findControl(*depth, 1206)->rect.y, 16);
    const DialogTemplate* volume = findDialog(module.resources, "VolumeTable");
    // 1710 and 1720 are the same column in neighbouring rows, as the ids of this table go up by
    // ten per row.
    EXPECT_EQ(findControl(*volume, 1720)->rect.y - findControl(*volume, 1710)->rect.y, 16);
}

TEST_P(PainterModule, KeyTableMatchesCharactersWithTheirCase)
{
    const AcceleratorTable* table = findAccelerators(module.resources, "tramb");
    ASSERT_NE(table, nullptr);
    struct Key {
        char32_t ch;
        const char* vk;
        unsigned mods;
        int command;
    };
    // Case counts only where the table makes it count: 'd' and 'D' both run 243, while 'k' runs
    // 244 and 'K' nothing. The last command is reached by z, Shift+Z and Ctrl+Z alike, the latter
    // arriving as character 0x1a. '3' gives 0 because the main window takes that key itself, as
    // command 699.
    const Key keys[] = {
        {'d', "D", 0, 243}, {'D', "D", AccelShift, 243}, {'k', "K", 0, 244}, {'K', "K", AccelShift, 0},
        {'n', "N", 0, 214}, {'s', "S", 0, 213}, {'x', "X", 0, 242}, {'y', "Y", 0, 241},
        {'z', "Z", 0, 219}, {'Z', "Z", AccelShift, 219}, {0x1a, "Z", AccelCtrl, 219},
        {'q', "Q", 0, 0}, {'3', "3", 0, 0},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(std::string(1, char(k.ch)) + " " + k.vk);
        EXPECT_EQ(matchAccelerator(*table, k.ch, k.vk, k.mods), k.command);
    }
}

TEST_P(PainterModule, StringsAndHelpTextsArePresent)
{
    // Only presence is checked here, in every module; the wording of a few strings is compared in
    // the tests further down.
    for (int id : {205, 212, 273, 410, 411, 412, 413, 414, 427, 442, 443, 444, 445, 446, 448, 449,
                   450, 451, 452, 453, 454, 455, 456, 458, 459, 460, 461, 462, 463, 464, 465, 466,
                   467, 468, 470, 471, 473, 474, 475, 476, 477, 478, 480, 481, 482, 483, 484, 485,
                   486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498, 1914})
        EXPECT_NE(findModuleString(module.resources, id), nullptr) << id;
    // The limit counts bytes, not characters, and "Corvanis" fills all eight.
    EXPECT_LE(std::string(findModuleString(module.resources, 482)).size(), 8u);
}

// Seven tests over twelve modules make 84 cases. A new module joins them once its name is in
// painterModules.
INSTANTIATE_TEST_SUITE_P(All, PainterModule, testing::ValuesIn(painterModules));

TEST(PainterModuleTexts, EnglishTextsAreExact)
{
    LanguageModule eng;
    std::string error;
    ASSERT_TRUE(loadModuleFile("tramb_eng.so", "Tramb_Lan", eng, error)) << error;
    // The comparison is byte for byte, so the two spaces before the line break, and those in "pan
    // and  zoom" below, belong to the text and have to survive edits to the script.
    EXPECT_STREQ(findModuleString(eng.resources, 452), "Corvanis: Points file  \nname");
    EXPECT_STREQ(findModuleString(eng.resources, 458),
                 "Corvanis - Paint Mode.=X\nColour Triangle with Current Layer\n"
                 "Single click left mouse one triangle\n"
                 "Drag mouse shades triangles containing points in rectangle\n"
                 "Right mouse pan and  zoom\n");
    EXPECT_EQ(findMenuItem(*findMenu(eng.resources, "VOLUMEMENU"), 1657)->text, "LineUp");
    EXPECT_EQ(findMenuItem(*findMenu(eng.resources, "LAYERMENU"), 978)->text, "Save Triangle.ol");
    freeModule(eng);
}

TEST(PainterModuleTexts, GermanAndChineseAreTranslatedOthersEnglish)
{
    struct Case {
        const char* module;
        const char* open;      // item 181
        const char* caption;   // the Viewing panel
        const char* pick;      // string 446
    };
    // The Spanish row expects the English words, standing for a module that has a file of its own
    // but no translated texts.
    const Case cases[] = {
        {"tramb_ger", "Ö&ffnen...", "Anzeigeoptionen", "Wählen"},
        {"tramb_cht", "開啟(&O)...", "顯示選項", "選取"},
        {"tramb_spa", "&Open...", "Viewing Options", "Pick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        LanguageModule m;
        std::string error;
        ASSERT_TRUE(loadModuleFile(std::string(c.module) + ".so", "Tramb_Lan", m, error)) << error;
        EXPECT_EQ(findMenuItem(*findMenu(m.resources, "TRAMBSMENU"), 181)->text, c.open);
        EXPECT_EQ(findDialog(m.resources, "Viewing")->caption, c.caption);
        EXPECT_STREQ(findModuleString(m.resources, 446), c.pick);
        // key texts are the same keys in every language
        EXPECT_EQ(findMenuItem(*findMenu(m.resources, "TRAMBSMENU"), 219)->keyText, "^Z");
        freeModule(m);
    }
}

// "Target:" of the Layer Names panel stayed English in both translations: every text of the
// templates and menus is translated where the module translates them at all.
TEST(PainterModuleTexts, TranslatedModulesTranslateEveryTemplateText)
{
    // the same word in both languages
    const std::set<std::string> same = {"OK", "Bahasa"}, sameInGerman = {"Name", "Name:", "Plan"};
    std::string module;
    // Decides whether a text has to differ from English. It needs two letters at least, so
    // numbers, signs and single letters such as "X" are passed over, and so are words spelled
    // alike. "Name" is excused in German only and must differ in Chinese.
    auto isWord = [&](const std::string& t) {
        int letters = 0;
        for (unsigned char c : t) letters += isalpha(c) ? 1 : 0;
        return letters >= 2 && !same.count(t) && !(module == "tramb_ger" && sameInGerman.count(t));
    };
    LanguageModule eng;
    std::string error;
    ASSERT_TRUE(loadModuleFile("tramb_eng.so", "Tramb_Lan", eng, error)) << error;
    for (const char* name : {"tramb_ger", "tramb_cht"}) {
        SCOPED_TRACE(name);
        // isWord reads this variable by reference, so it has to be set before the first comparison
        // of each pass.
        module = name;
        LanguageModule m;
        ASSERT_TRUE(loadModuleFile(std::string(name) + ".so", "Tramb_Lan", m, error)) << error;
        for (const DialogTemplate& d : eng.resources.dialogs) {
            const DialogTemplate* t = findDialog(m.resources, d.name);
            ASSERT_NE(t, nullptr) << d.name;
            if (isWord(d.caption)) EXPECT_NE(t->caption, d.caption) << d.name;
            // Controls are paired by position because labels share the id -1. The counts must
            // agree first, or the index could run past the translated list.
            ASSERT_EQ(t->controls.size(), d.controls.size()) << d.name;
            for (size_t i = 0; i < d.controls.size(); ++i)
                if (isWord(d.controls[i].text))
                    EXPECT_NE(t->controls[i].text, d.controls[i].text) << d.name << " control " << d.controls[i].id;
        }
        freeModule(m);
    }
    freeModule(eng);
}

}  // namespace
