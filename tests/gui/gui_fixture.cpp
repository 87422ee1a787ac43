// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_fixture.h"

// Supplies GUI tests with their two kinds of input: language modules, whose loading is passed
// straight to loadModuleFile with its result and reason, and a panel template put together in
// memory, which needs no module.
bool loadTestModule(const char* file, const char* marker, LanguageModule& out, std::string& why)
{
    return loadModuleFile(file, marker, out, why);
}

DialogTemplate smallTemplate()
{
    DialogTemplate t;
    t.name = "Small";
    t.caption = "Small panel";
    t.style = DialogPopup | DialogCaption | DialogSysMenu;
    t.rect = {0, 0, 160, 100};
    // Appends to t.controls, so the order of the calls is the order of the controls in the
    // template.
    auto add = [&](int id, ControlKind kind, const char* text, DialogRect r, unsigned style = 0) {
        DialogControl c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        c.rect = r;
        c.style = style;
        t.controls.push_back(c);
    };
    add(10, ControlKind::GroupBox, "&Choice", {2, 2, 70, 50});
    add(11, ControlKind::RadioButton, "One", {6, 12, 60, 10}, ControlGroup | ControlTabStop);
    add(12, ControlKind::RadioButton, "Two", {6, 24, 60, 10});
    // Without ControlGroup this button continues the group begun by 11. The next one carries the
    // flag and starts a group of its own, although all three stand in the same box.
    add(13, ControlKind::RadioButton, "Other group", {6, 36, 60, 10}, ControlGroup);
    add(20, ControlKind::CheckBox, "Flag", {80, 4, 60, 10}, ControlGroup | ControlTabStop);
    add(30, ControlKind::Edit, "", {80, 18, 60, 12}, ControlTabStop | ControlBorder);
    add(31, ControlKind::Edit, "fixed", {80, 32, 60, 12}, ControlReadOnly);
    // The label takes -1 where the other controls have ids of their own.
    add(-1, ControlKind::StaticLeft, "L&abel", {80, 46, 60, 8});
    add(40, ControlKind::Frame, "", {2, 56, 70, 20});
    add(1, ControlKind::DefaultPushButton, "OK", {4, 80, 40, 14}, ControlGroup | ControlTabStop);
    add(2, ControlKind::PushButton, "Cancel", {48, 80, 40, 14}, ControlTabStop);
    add(50, ControlKind::PushButton, "Off", {92, 80, 40, 14}, ControlDisabled);
    add(60, ControlKind::ListBox, "", {80, 56, 60, 20});
    return t;
}
