// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/renumber.h"

#include "painter_engine/painter_tools.h"

namespace {
// Folds each run of 16 values from 64 to 243 into 15, so the last two of a run meet: 78 and 79
// both give 78, 80 gives 79, 243 gives 232.
constexpr RenumberTable buildForward()
{
    RenumberTable t{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    for (int i = 64; i <= 243; ++i) t[i] = uint8_t(i - (i - 63) / 16);
    const uint8_t low[10] = {0, 41, 49, 53, 15, 2, 35, 9, 21, 7};
    for (int i = 0; i < 10; ++i) t[i] = low[i];
    return t;
}
// Opens a gap after every 15 values: 78 stays 78, 79 becomes 80. Nothing maps to 79, so a value
// merged by buildForward is not recovered.
constexpr RenumberTable buildBack()
{
    RenumberTable t{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    for (int i = 64; i <= 243; ++i) t[i] = uint8_t(i + (i - 64) / 15);
    const uint8_t low[10] = {0, 16, 5, 20, 37, 46, 33, 52, 244, 245};
    for (int i = 0; i < 10; ++i) t[i] = low[i];
    const uint8_t high[12] = {8, 9, 2, 56, 59, 14, 22, 18, 35, 44, 25, 48};
    for (int i = 0; i < 12; ++i) t[244 + i] = high[i];
    return t;
}
}

const RenumberTable forwardRenumber = buildForward();
const RenumberTable backRenumber = buildBack();

// Not repeatable: a second run with forwardRenumber takes 95 to 93, then to 92.
int renumberLayers(PainterModel& m, PainterTools& tools, const RenumberTable& table)
{
    tools.undoGroup = 0;
    int changed = 0;
    for (int32_t t = 0; t < m.nTriangles; ++t)
        if (forceLayer(m, tools, t, table[m.triangles[t].layer])) ++changed;
    return changed;
}
