// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the flight file reader and what reads its way points: the count matches the list, fly
// steps stay inside it, and flight steps of any length over any values keep the object usable.
#include "engine/furniture.h"
#include "platform/core/messages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setMessageEcho(false);
    FurnitureTable table;
    int current = 0;
    if (!addFurniture(table, current)) abort();
    FurnitureObject& o = table.objects[size_t(current)];
    if (!readFlightText(data, size, o)) return 0;
    if (o.flightCount != int32_t(o.wayPoints.size()) || o.flightCapacity < o.flightCount) abort();
    if (o.flightCount == 0) return 0;
    o.flightLoaded = true;
    for (int k = 0; k < 5; ++k) {
        if (!stepFurnitureFlight(o, k % 3 == 0 ? -1 : 1)) abort();
        if (o.flightPosition < 0 || o.flightPosition >= o.flightCount) abort();
    }
    // the time fields come from the same bytes, so odd start times are tried as well
    o.place.time = o.wayPoints[0].tilt;
    ModelStore store;
    ViewSettings settings;
    Palette palette;
    startFurnitureFlights(table);
    for (double step : {0.04, 1.0, 1e9, -3.0, 0.5}) advanceFurnitureFlights(table, store, settings, palette, step);
    return 0;
}
