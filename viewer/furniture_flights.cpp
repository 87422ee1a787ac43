// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/furniture_flights.h"

#include "engine/furniture.h"
#include "viewer/viewer_state.h"

// Starts the furniture flights and advances them step by step while furnitureFlying is set; the
// step that ends them also marks the perspective changed, so the objects' last positions are
// drawn.
void startFurnitureFlying(ViewerState& v)
{
    startFurnitureFlights(v.furniture);
    v.motion.furnitureFlying = true;
    v.persp.viewChanged = true;
}

bool stepFurnitureFlights(ViewerState& v, double wallSeconds)
{
    if (!v.motion.furnitureFlying) return false;
    const bool flying = advanceFurnitureFlights(v.furniture, v.store, v.settings, v.palette, wallSeconds);
    syncFurnitureOptions(v);
    v.persp.viewChanged = true;
    if (!flying) v.motion.furnitureFlying = false;
    return flying;
}
