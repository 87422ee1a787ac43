// SPDX-License-Identifier: GPL-3.0-or-later
// Renumbering between the older layer numbering (16 shades per group) and the current one (15).
#pragma once

#include <array>
#include <cstdint>

#include "painter_engine/painter_engine.h"

using RenumberTable = std::array<uint8_t, 256>;
extern const RenumberTable forwardRenumber;
extern const RenumberTable backRenumber;
// Maps every triangle's layer through the table, every change recorded as one undo group;
// returns the number of triangles changed.
int renumberLayers(PainterModel& m, PainterTools& tools, const RenumberTable& table);
