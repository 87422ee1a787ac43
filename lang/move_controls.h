// SPDX-License-Identifier: GPL-3.0-or-later
// Control ids of the viewer's "Move" panel template, the same in every viewer module: the
// resource script names them too. Each button sends the main window its step command.
#pragma once

enum MoveControl {
    MOVE_TOWARDS = 501,
    MOVE_AWAY = 502,
    MOVE_FORWARD = 503,
    MOVE_BACKWARD = 504,
    MOVE_HIGHER = 505,
    MOVE_LOWER = 506,
    MOVE_LEFT = 221,
    MOVE_RIGHT = 222,
    MOVE_GROUNDED = 188,
    MOVE_EARTHQUAKE = 189,
};
