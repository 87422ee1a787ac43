// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/viewer_strings.h"

#include "platform/core/strings.h"

#include <iterator>

namespace {
// Static storage keeps these rows in place after the registering call returns.
const StringEntry viewerStrings[] = {
    {2005, "empty file"},
    {2013, "Out of memory"},
    {2015, "Not enough points"},
    {2016, "Not enough triangles"},
    {2017, "Not a .ut file"},
    {2019, "Point index out of range"},
    {2023, "Line is too short"},
    {2024, "First line is too short"},
    {2025, "Unknown file format"},
};
}

void installViewerFallbackStrings()
{
    // The count, nine here, is taken from the array itself, so an added row is registered without
    // another edit.
    addFallbackStrings(viewerStrings, int(std::size(viewerStrings)));
}
