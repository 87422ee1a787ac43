// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture flights in the viewer's state: what the Fly Furniture command and the motion step
// of the idle loop call.
#pragma once

struct ViewerState;

// Fly Furniture: every object's flight clock from 0, furnitureFlying set, the picture to redraw.
void startFurnitureFlying(ViewerState& v);
// One motion step of the flights, `wallSeconds` after the last one: objects moved along their
// way points and the furniture part of the view triangles rebuilt; furnitureFlying is cleared
// when a flight without repeat has ended. Returns whether the flights go on.
bool stepFurnitureFlights(ViewerState& v, double wallSeconds);
