// SPDX-License-Identifier: GPL-3.0-or-later
// Every panel of every shipped language as the panel font lays it out: each control lies inside
// its panel and no two labels' texts meet, so nothing is cut by the panel edge or drawn over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_fixture.h"
#include "platform/gui/loop.h"
#include "platform/gui/panels.h"

namespace {

// Runs the same layout checks on each language module, because translated texts differ in length
// and can outgrow boxes that suit English. The list of modules becomes the test parameter, and
// every test loads its module, goes through all the dialog templates and frees the module again.
// One test measures controls in a real panel and labels from the template; the other works from
// the template alone. Trace names and the described boxes lead a failure back to its panel and
// control.
struct ModuleFile {
    std::string file;
    const char* marker;
};

// The two programs need separate lists because their language codes differ: deu and fre for one,
// ger and fra for the other. Each list has 12 codes, making 24 modules.
std::vector<ModuleFile> shippedModules()
{
    std::vector<ModuleFile> out;
    for (const char* m : {"bah", "chs", "cht", "deu", "eng", "fre", "ita", "jap", "kor", "prt", "spa", "thai"})
        out.push_back({std::string("scenorw_") + m + ".so", "Scenorw_Lan"});
    for (const char* m : {"bah", "chs", "cht", "eng", "fra", "ger", "ita", "jap", "kor", "prt", "spa", "thai"})
        out.push_back({std::string("tramb_") + m + ".so", "Tramb_Lan"});
    return out;
}

class PanelLayout : public testing::TestWithParam<ModuleFile> {};

// Text beyond the buffer is cut by snprintf, so a very long label shortens the message.
std::string describe(const LabelBox& b)
{
    char buf[512];
    snprintf(buf, sizeof buf, "id %d \"%s\" at %d,%d-%d,%d", b.id, b.text.c_str(), b.box.left, b.box.top,
             b.box.right, b.box.bottom);
    return buf;
}

TEST_P(PanelLayout, ControlsLieInsideTheirPanelAndLabelsDoNotMeet)
{
    LanguageModule m;
    std::string why;
    // A module that does not load skips its test instead of failing it, and the reason is shown.
    if (!loadTestModule(GetParam().file.c_str(), GetParam().marker, m, why)) GTEST_SKIP() << why;
    for (const DialogTemplate& t : m.resources.dialogs) {
        SCOPED_TRACE(t.name);
        Panel* p = createPanel(t, nullptr, {});
        ASSERT_NE(p, nullptr);
        showPanel(p, true);
        // The panel is shown and its events handled first, so the sizes read below are those of
        // the finished layout.
        processEvents();
        int cw = 0, ch = 0;
        panelClientSize(p, cw, ch);
        for (const DialogControl& c : t.controls) {
            WindowRect r;
            // Controls for which the panel gives no rectangle are passed over.
            if (!controlRect(p, c.id, r)) continue;
            // right and bottom lie one past the last pixel, so a control may end exactly at cw or
            // ch.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= cw && r.bottom <= ch)
                << "id " << c.id << " \"" << c.text << "\" at " << r.left << "," << r.top << "-" << r.right << ","
                << r.bottom << " in " << cw << " x " << ch;
        }
        destroyPanel(p);

        std::vector<LabelBox> boxes = labelBoxes(t);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(rectsMeet(boxes[i].box, boxes[j].box)) << describe(boxes[i]) << " meets " << describe(boxes[j]);
    }
    freeModule(m);
}

// the Viewing panel's first boxes stood on their group's top line: a box in a group lies inside its frame
TEST_P(PanelLayout, BoxesInAGroupLieInsideItsFrame)
{
    LanguageModule m;
    std::string why;
    if (!loadTestModule(GetParam().file.c_str(), GetParam().marker, m, why)) GTEST_SKIP() << why;
    for (const DialogTemplate& t : m.resources.dialogs) {
        SCOPED_TRACE(t.name);
        for (const DialogControl& g : t.controls) {
            if (g.kind != ControlKind::GroupBox) continue;
            const WindowRect group = dialogUnitsToPixels(t.font, g.rect);
            const WindowRect inside = groupFrameInside(t.font, group);
            for (const DialogControl& c : t.controls) {
                if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) continue;
                const WindowRect r = dialogUnitsToPixels(t.font, c.rect);
                const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
                // Templates do not say which box belongs to which group, so the centre decides: a
                // check box or radio button counts for a group when its middle lies in the group's
                // rectangle, left and top included, right and bottom not. Boxes centred elsewhere
                // are left to their own group's turn.
                if (cx < group.left || cx >= group.right || cy < group.top || cy >= group.bottom) continue;
                // a box's rectangle is taller than the box drawn in its middle: at the bottom the middle counts
                EXPECT_TRUE(r.top >= inside.top && cy < inside.bottom && r.left >= inside.left)
                    << "id " << c.id << " \"" << c.text << "\" at " << r.left << "," << r.top << "-" << r.right << ","
                    << r.bottom << " in group \"" << g.text << "\" framed " << inside.left << "," << inside.top << "-"
                    << inside.right << "," << inside.bottom;
            }
        }
    }
    freeModule(m);
}

INSTANTIATE_TEST_SUITE_P(Shipped, PanelLayout, testing::ValuesIn(shippedModules()),
                         [](const testing::TestParamInfo<ModuleFile>& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the part from the dot on is cut: scenorw_eng.so becomes
                             // scenorw_eng.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
