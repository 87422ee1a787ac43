// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/language.h"

#include "platform/core/strings.h"
#include "viewer/viewer_settings.h"

// The directly linked English module's marker: the program cannot start without it.
extern "C" int Scenorw_Lan();

// Maps language indexes, module names and menu commands to each other and swaps the loaded
// language module. Each row's index must equal its position, because lookups by index go straight
// to the row, while lookups by command search. loadViewerLanguage replaces the module first and
// then, if there is a main window, takes the menu, titles and accelerators from it;
// unloadViewerLanguage undoes this, also from the destructor.
const ViewerLanguage kViewerLanguages[12] = {
    {0, "scenorw_bah", 3001},  // Bahasa
    {1, "scenorw_cht", 3002},  // Chinese (Simplified)
    {2, "scenorw_chs", 3003},  // Chinese Traditional
    {3, "scenorw_eng", 3000},  // English
    {4, "scenorw_fre", 3004},  // French
    {5, "scenorw_deu", 3005},  // German
    {6, "scenorw_ita", 3006},  // Italian
    {7, "scenorw_jap", 3007},  // Japanese
    {8, "scenorw_kor", 3008},  // Korean
    {9, "scenorw_prt", 3009},  // Portuguese
    {10, "scenorw_spa", 3010}, // Spanish
    {11, "scenorw_thai", 3011},// Thai
};

namespace {

constexpr int kEnglishIndex = 3;
constexpr const char* kNoModule = "needs language link libraries for Scenorw";

// A string missing from the module becomes empty, and a long one is cut to 255 bytes.
std::string moduleText(const Module& m, int id)
{
    const char* s = findModuleString(m, id);
    std::string text = s ? s : "";
    if (text.size() > 255) text.resize(255);
    return text;
}

bool mainWindowExists(const ViewerLanguageHooks& hooks) { return hooks.mainWindowExists && hooks.mainWindowExists(); }

}  // namespace

std::string viewerModuleFile(int languageIndex)
{
    int i = languageIndex >= 0 && languageIndex < 12 ? languageIndex : kEnglishIndex;
    return std::string(kViewerLanguages[i].module) + ".so";
}

int viewerLanguageOfCommand(int command)
{
    for (const ViewerLanguage& l : kViewerLanguages)
        if (l.command == command) return l.index;
    return -1;
}

int viewerCommandOfLanguage(int languageIndex)
{
    return languageIndex >= 0 && languageIndex < 12 ? kViewerLanguages[languageIndex].command : 0;
}

ViewerLanguageState::~ViewerLanguageState() { unloadViewerLanguage(*this); }

bool loadViewerLanguage(ViewerLanguageState& s, int languageIndex, LanguageLoad mode)
{
    const ViewerLanguageHooks& hooks = s.hooks;
    // Asked once, so the busy cursor is switched off exactly when it was switched on.
    bool window = mainWindowExists(hooks);
    if (window && hooks.busyCursor) hooks.busyCursor(true);

    ModuleSwap swap;
    swap.markerName = "Scenorw_Lan";
    swap.failureText = kNoModule;
    swap.exitProcess = hooks.exitProcess;
    // Runs before the old module is freed: the accelerator table belongs to that module, so the
    // pointer is dropped and drawing is held off. The index and setting are stored here rather
    // than up front, so a failed load leaves them alone.
    swap.beforeFree = [&] {
        s.readyToDraw = false;
        s.languageIndex = languageIndex;
        writeLanguageSetting(languageIndex);
        s.accelerators = nullptr;
    };
    if (!replaceLanguageModule(viewerModuleFile(languageIndex), mode, swap, s.module)) {
        if (window && hooks.busyCursor) hooks.busyCursor(false);
        return false;
    }
    Scenorw_Lan();

    // Without a main window the module is still loaded, but readyToDraw stays false and the titles
    // are not touched.
    if (window) {
        const Module& m = s.module.resources;
        if (hooks.setMenu) hooks.setMenu(findMenu(m, "SCENORMENU"));
        s.planTitle = moduleText(m, 2030);
        s.mainTitle = moduleText(m, 2021);
        if (hooks.setPlanTitle) hooks.setPlanTitle(s.planTitle);
        // Points into the module's resources, unlike the titles, which are copied.
        s.accelerators = findAccelerators(m, "Scenor");
        if (hooks.setMainTitle) hooks.setMainTitle();
        s.readyToDraw = true;
        if (hooks.busyCursor) hooks.busyCursor(false);
    }
    return true;
}

void unloadViewerLanguage(ViewerLanguageState& s)
{
    // The lookup is removed only if it still serves this module, and before the module is freed,
    // so no string is looked up in freed memory.
    if (stringLookupContext() == &s.module) setStringLookup(nullptr);
    s.accelerators = nullptr;
    s.readyToDraw = false;
    freeModule(s.module);
}
