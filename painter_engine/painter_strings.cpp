// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/painter_strings.h"

#include <iterator>

#include "platform/core/strings.h"

namespace {
// Supplies the painter's English texts by number. The whole table goes to the shared fallback
// lookup, and painterString registers it before asking for a text, so a caller needs no set-up
// call first.
const StringEntry painterStrings[] = {
    {205, "Information on ground levels"},
    {212, "Viewing flags"},
    {442, "Command line"},
    {443, "Brush"},
    {444, "Flood"},
    {445, "Paint"},
    {446, "Pick"},
    {448, "bad file"},
    {449, "Saved"},
    {450, "as triangles"},
    {451, "as points"},
    {452, "Corvanis: Points file  \nname"},
    {453, "Print not implemented"},
    {462, "Freeze"},
    {463, "Corvanis: Triangle layer file name(Load)"},
    {464, "Corvanis: Triangle layer file name(Save)"},
    {465, "Corvanis: Parameter file name(Load)"},
    {466, "Corvanis: Parameter file name(Save)"},
    {467, "Corvanis: Triangle file name"},
    {470, "Hide"},
    {473, "triangles"},
    {474, "Aborting: Are you sure?"},
    {475, "Corvanis: Pointer Info"},
    {476, "Layer"},
    {477, "Level"},
    {478, "off model"},
    {480, "Version 3.01"},
    {481, "points"},
    {482, "Corvanis"},
    {483, "Corvanis: Error"},
    {484, "Corvanis: Info"},
    {485, "Corvanis: Save File"},
    {486, "Corvanis: Cursor Data"},
    {487, "Tri"},
    {488, "E"},
    {489, "N"},
};
}

// The row count comes from the array itself, so an appended row is registered without any other
// change here.
void registerPainterStrings() { addFallbackStrings(painterStrings, int(std::size(painterStrings))); }

std::string painterString(int id)
{
    // Registering on each call makes the English text available even when this is the first use of
    // the strings in the program.
    registerPainterStrings();
    return moduleString(id);
}
