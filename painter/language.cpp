// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter/language.h"

#include "platform/core/strings.h"

// The directly linked English module's marker: the program cannot start without it.
extern "C" int Tramb_Lan();

// The position of each row must equal its index, because painterModuleFile and
// painterCommandOfLanguage subscript the table with the language index.
const PainterLanguage kPainterLanguages[12] = {
    {0, "tramb_bah", 3000},   // Bahasa
    {1, "tramb_chs", 3002},   // Chinese (Simplified)
    {2, "tramb_cht", 3001},   // Chinese Traditional
    {3, "tramb_eng", 3003},   // English
    {4, "tramb_fra", 3004},   // French
    {5, "tramb_ger", 3005},   // German
    {6, "tramb_ita", 3006},   // Italian
    {7, "tramb_jap", 3007},   // Japanese
    {8, "tramb_kor", 3008},   // Korean
    {9, "tramb_prt", 3009},   // Portuguese
    {10, "tramb_spa", 3010},  // Spanish
    {11, "tramb_thai", 3011}, // Thai
};

namespace {

constexpr const char* kNoModule = "needs link libraries for Corvanis";

void run(const std::function<void()>& f)
{
    // Calling an empty std::function throws, so an unset hook is skipped here.
    if (f) f();
}

void runMenu(const PainterLanguageState& s, const std::function<void(const Menu*)>& f, const char* name)
{
    if (f) f(findMenu(s.module.resources, name));
}

}  // namespace

std::string painterModuleFile(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= 12) return "";
    return std::string(kPainterLanguages[languageIndex].module) + ".so";
}

int painterLanguageOfCommand(int command)
{
    // The rows are searched because the commands do not follow the indexes: 3001 is found in the
    // third row and gives 2, not 1.
    for (const PainterLanguage& l : kPainterLanguages)
        if (l.command == command) return l.index;
    return -1;
}

int painterCommandOfLanguage(int languageIndex)
{
    return languageIndex >= 0 && languageIndex < 12 ? kPainterLanguages[languageIndex].command : 0;
}

bool loadPainterLanguage(PainterLanguageState& s, int languageIndex, LanguageLoad mode)
{
    ModuleSwap swap;
    swap.markerName = "Tramb_Lan";
    swap.failureText = kNoModule;
    swap.exitProcess = s.hooks.exitProcess;
    // The index changes only inside this callback, so a load that fails before reaching it keeps
    // the old one. With no module held yet, as on the first load, there are no window positions to
    // save. The captures are references to this call's locals, so the callback must not outlive
    // the call.
    swap.beforeFree = [&] {
        s.languageIndex = languageIndex;
        if (s.module.handle) run(s.hooks.saveWindowPositions);
    };
    std::string file = painterModuleFile(languageIndex);
    // An index outside the table gives an empty file name and takes the same failure path as a
    // module that does not load, with the outcome chosen by mode.
    if (file.empty())
        return failLanguageLoad(file, "no module for language index " + std::to_string(languageIndex), mode, swap);
    if (!replaceLanguageModule(file, mode, swap, s.module)) return false;
    Tramb_Lan();
    return true;
}

bool switchLanguage(PainterLanguageState& s, int languageIndex)
{
    if (!loadPainterLanguage(s, languageIndex, LanguageLoad::Command)) return false;
    // The panels are created before the menus are loaded, since two of the three menus belong to
    // panels; menus set earlier would go to the panels being closed.
    run(s.hooks.createPanels);
    loadMenus(s);
    return true;
}

void loadMenus(PainterLanguageState& s)
{
    const PainterLanguageHooks& h = s.hooks;
    run(h.beginMenuSwap);
    runMenu(s, h.setMainMenu, "TRAMBSMENU");
    runMenu(s, h.setLayerNamesMenu, "LAYERMENU");
    runMenu(s, h.setVolumeTableMenu, "VOLUMEMENU");
    run(h.endMenuSwap);
}

void unloadPainterLanguage(PainterLanguageState& s)
{
    // The string lookup is detached before the module is freed, so that no later lookup goes
    // through it into unloaded memory.
    setStringLookup(nullptr);
    freeModule(s.module);
}
