// SPDX-License-Identifier: GPL-3.0-or-later
// Every viewer module holds what the viewer addresses: menu positions, accelerators,
// panel templates with their control ids, and the string table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/modules.h"

namespace {

// Loads each viewer module as a plain resource file and checks that it holds what the viewer looks
// up by position, name or id. The ViewerModule fixture takes a file name from this list, loads the
// module in SetUp and frees it in TearDown; the parameterised tests then inspect its menu,
// accelerators, dialog templates and strings against shared tables of expected ids. Those checks
// leave wording mostly aside, since it varies by language. A last test loads English, German and
// Italian side by side and compares the texts themselves.
const char* const viewerModules[] = {
    "scenorw_bah", "scenorw_cht", "scenorw_chs", "scenorw_deu", "scenorw_eng", "scenorw_fre",
    "scenorw_ita", "scenorw_jap", "scenorw_kor", "scenorw_prt", "scenorw_spa", "scenorw_thai",
};

// Pairs a template name with the control ids it must hold. The list is a minimum: a template may
// contain further controls without failing.
struct TemplateIds {
    const char* name;
    std::vector<int> ids;
};

// Both ends are included, so range(3000, 3011) yields twelve ids; a first above last yields an
// empty list.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

// Ids are local to a template: 1, 101 and 2 appear in several of these lists, so a lookup needs
// the template as well as the id.
const TemplateIds viewerTemplates[] = {
    {"Move", {501, 502, 503, 504, 505, 506, 221, 222, 188, 189}},
    {"Parameters", {201, 202, 203, 204, 127, 126, 125, 205, 206, 207, 129, 122, 212, 213, 209,
                    208, 210, 211, 225, 190, 123, 128, 124, 187, 1, 101, 2, 181, 180}},
    {"Layers", {403, 105, 108, 107, 106, 109, 110, 111, 112, 113, 406, 183, 182, 185, 184, 408,
                404, 120, 405, 121, 602, 1, 101, 2}},
    {"LightSource", {102, 103, 1, 101, 2}},
    {"Driving", {400, 384, 457, 380, 458, 459, 383, 385, 395, 451, 381, 453, 452, 382, 454, 455,
                 456, 460, 463, 462, 461, 464, 450}},
    {"Printer", {2200, 2201, 2202, 2203, 2204, 2205, 2206, 2210, 2211, 2213, 2214, 2215, 2216,
                 2217, 2218}},
    {"Legend", {401, 402, 223, 290, 394, 291, 292, 388, 389, 390, 391, 392, 393}},
    {"Furniture", {701, 702, 703, 704, 705, 706, 710, 711, 712, 713, 714, 715, 716, 717, 718, 719,
                   720, 721, 722, 730, 731, 732, 733, 734, 735, 736, 737, 738, 739, 740, 741, 742,
                   750, 751, 752, 753, 754, 755, 756, 758, 759, 760, 761, 1, 2}},
};

class ViewerModule : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here makes googletest skip the test body, so the tests can use
        // module.resources without checking the load again. TearDown still runs in that case.
        ASSERT_TRUE(loadModuleFile(std::string(GetParam()) + ".so", "Scenorw_Lan", module, error))
            << error;
    }
    void TearDown() override { freeModule(module); }
    LanguageModule module;
};

// Looks for the ids in one popup without regard to their order. An id that moved to another popup
// is reported, an additional item is not.
void expectItems(const MenuItem& popup, std::vector<int> ids)
{
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NE(findMenuItem(popup.items, id), nullptr);
    }
}

TEST_P(ViewerModule, MenuPopupsStandWhereTheViewerLooksForThem)
{
    // The lower-case name is deliberate: other lookups use SCENORMENU, so this one also shows that
    // names match regardless of case.
    const Menu* menu = findMenu(module.resources, "scenormenu");
    ASSERT_NE(menu, nullptr);
    // Fatal, because the lines below index items 0 to 6 directly.
    ASSERT_EQ(menu->items.size(), 7u);
    // Position 4 is left out of the list: it is a plain command, 1155, and is checked on its own
    // further down.
    for (int p : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(menu->items[p].kind, MenuItemKind::Popup) << p;
    expectItems(menu->items[0], {1152, 1112, 1111, 1110, 1041, 1040});
    expectItems(menu->items[1], {1023, 1022, 1047, 1021, 1020, 1160, 1045, 1161, 1024, 1025, 1181});
    expectItems(menu->items[2], {1001, 1007, 1006, 1005, 1004, 1003, 1002, 1100, 1101, 1080,
                                 1153, 1081});
    expectItems(menu->items[3], {1132, 1137, 1131, 1151, 1134, 1133, 1136, 1135, 1157, 1156,
                                 1150, 1154});
    EXPECT_EQ(menu->items[4].kind, MenuItemKind::Command);
    EXPECT_EQ(menu->items[4].id, 1155);
    // This popup holds the language commands, the same 3000 to 3011 that the viewer's language
    // table maps to module indexes.
    expectItems(menu->items[5], range(3000, 3011));
    expectItems(menu->items[6], {1171, 1170});
    const MenuItem* defaultOnLoad = findMenuItem(*menu, 1025);
    ASSERT_NE(defaultOnLoad, nullptr);
    EXPECT_TRUE(defaultOnLoad->flags & MenuChecked);
    // the last item of the View popup, after the items whose places the viewer relies on
    const MenuItem* follow = findMenuItem(*menu, 1181);
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->flags & MenuChecked);
    EXPECT_EQ(menu->items[1].items.back().id, 1181);
    EXPECT_EQ(findMenuItem(*menu, 1171)->keyText, "F1");
}

TEST_P(ViewerModule, AcceleratorsMatchTheirKeys)
{
    const AcceleratorTable* table = findAccelerators(module.resources, "SCENOR");
    ASSERT_NE(table, nullptr);
    // A key is given either by its character or, when ch is 0, by its name in vk. Command 0 means
    // that no accelerator may match.
    struct Key {
        char32_t ch;
        const char* vk;
        int command;
    };
    // Case matters for some letters: 's' gives 1082 but 'S' gives nothing, whereas 'x' and 'X'
    // both give 1082. The entries for 'w' and F2 make sure that unassigned keys stay unassigned.
    const Key keys[] = {
        {',', "", 1100}, {'<', "", 1100}, {'.', "", 1101}, {'>', "", 1101}, {'a', "", 1006},
        {'A', "", 1006}, {'b', "", 1004}, {'C', "", 1085}, {'d', "", 1132}, {'E', "", 1083},
        {'f', "", 1005}, {'G', "", 1084}, {'h', "", 1003}, {'K', "", 1089}, {'l', "", 1002},
        {'M', "", 1001}, {'o', "", 1152}, {'P', "", 1023}, {'q', "", 1040}, {'R', "", 1161},
        {'s', "", 1082}, {'S', "", 0},    {'x', "", 1082}, {'X', "", 1082}, {'t', "", 1007},
        {'U', "", 1081}, {'v', "", 1080}, {'z', "", 1080}, {'Z', "", 1080}, {'w', "", 0},
        {0, "Escape", 1154}, {0, "F1", 1171}, {0, "F2", 0},
    };
    for (const Key& k : keys) {
        // Named keys have ch 0, which would put a NUL character into the trace, so their vk name
        // is used instead.
        SCOPED_TRACE(k.ch ? std::string(1, char(k.ch)) : std::string(k.vk));
        EXPECT_EQ(matchAccelerator(*table, k.ch, k.vk, 0), k.command);
    }
    // Ctrl with a letter is not the plain letter
    EXPECT_EQ(matchAccelerator(*table, 'a', "A", AccelCtrl), 0);
}

TEST_P(ViewerModule, TemplatesHoldEveryControlTheViewerAddresses)
{
    for (const TemplateIds& t : viewerTemplates) {
        SCOPED_TRACE(t.name);
        const DialogTemplate* d = findDialog(module.resources, t.name);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->caption.empty());
        EXPECT_TRUE(d->style & DialogSysMenu);
        // Created anew for each template, since the same id may occur in different ones. Within a
        // template insert reports false on a second occurrence; ids of 0 or below are exempt and
        // may repeat.
        std::set<int> seen;
        for (const DialogControl& c : d->controls)
            if (c.id > 0) {
                EXPECT_TRUE(seen.insert(c.id).second) << "id " << c.id << " twice";
            }
        for (int id : t.ids) EXPECT_NE(findControl(*d, id), nullptr) << "control " << id;
        for (const DialogControl& c : d->controls) {
            // Compares the right edge with the template's width, so a longer translation may widen
            // a control only up to the border. A control at x 10 with width 90 just fits a width
            // of 100.
            EXPECT_LE(c.rect.x + c.rect.width, d->rect.width) << "control " << c.id;
            EXPECT_LE(c.rect.y + c.rect.height, d->rect.height) << "control " << c.id;
        }
    }
    EXPECT_TRUE(findDialog(module.resources, "Printer")->style & DialogModalFrame);
    // The default button of this panel has id 2206, and its list of required ids contains no 1.
    EXPECT_EQ(findControl(*findDialog(module.resources, "Printer"), 2206)->kind,
              ControlKind::DefaultPushButton);
}

TEST_P(ViewerModule, StringTableIsComplete)
{
    // Both bounds are included, which makes 39 strings here and four in the next range. A gap is
    // reported with its id and the loop goes on.
    for (int id = 2002; id <= 2040; ++id) EXPECT_NE(findModuleString(module.resources, id), nullptr) << id;
    for (int id = 2301; id <= 2304; ++id) EXPECT_NE(findModuleString(module.resources, id), nullptr) << id;
    EXPECT_STREQ(findModuleString(module.resources, 2021), "Scenor V2.10");
}

// Runs the whole set of ViewerModule tests once per name, so a module added to viewerModules is
// covered without further code.
INSTANTIATE_TEST_SUITE_P(All, ViewerModule, testing::ValuesIn(viewerModules));

TEST(ViewerModuleTexts, EnglishTextsAreExactAndTranslationsDiffer)
{
    LanguageModule eng, deu, ita;
    std::string error;
    ASSERT_TRUE(loadModuleFile("scenorw_eng.so", "Scenorw_Lan", eng, error)) << error;
    ASSERT_TRUE(loadModuleFile("scenorw_deu.so", "Scenorw_Lan", deu, error)) << error;
    ASSERT_TRUE(loadModuleFile("scenorw_ita.so", "Scenorw_Lan", ita, error)) << error;
    // The escape stands for one character: the text ends in a single backslash.
    EXPECT_STREQ(findModuleString(eng.resources, 2002), "Command line: \\");
    EXPECT_STREQ(findModuleString(eng.resources, 2029),
                 "Scenor Windows Version 2.10\nA = move away\nB = backwards\nC = Contours\n"
                 "E = Edges\nF = Forward\nG = Grid\nH = Higher\nL = Lower\nM = Move\nP = Plan\n"
                 "Q = Quit\nT = Towards\nV = Ground Level\nX = Breaklines + s\n"
                 "< = Left movement\n> = Right movement\n");
    const Menu* e = findMenu(eng.resources, "SCENORMENU");
    const Menu* d = findMenu(deu.resources, "SCENORMENU");
    EXPECT_EQ(e->items[0].text, "&File");
    // The trailing blank belongs to the text. The shortcut is kept apart in keyText, which is why
    // item 1152 can show "O" in German as well while the German wording changes.
    EXPECT_EQ(findMenuItem(*e, 1100)->text, "Left ");
    EXPECT_EQ(findMenuItem(*e, 1152)->keyText, "O");
    EXPECT_NE(d->items[0].text, "&File");
    EXPECT_EQ(findMenuItem(*d, 1152)->keyText, "O");
    EXPECT_EQ(findDialog(deu.resources, "Move")->caption, "Bewegen");
    // Wrapping one side in std::string makes this compare the characters; two bare pointers would
    // differ even for equal texts.
    EXPECT_NE(std::string(findModuleString(deu.resources, 2018)), "Open Model");
    // Italian is shown in English
    EXPECT_EQ(findDialog(ita.resources, "Move")->caption, "Move");
    EXPECT_STREQ(findModuleString(ita.resources, 2018), "Open Model");
    // The menus and strings used above were looked up in these modules' resources, so the modules
    // are freed after the last use.
    freeModule(eng);
    freeModule(deu);
    freeModule(ita);
}

}  // namespace
