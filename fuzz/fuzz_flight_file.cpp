// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the flight file text: every way point read is finite, and the frames a flight gives
// (interpolated at fractions and past both ends) stay finite with the bearing in [0, 360).
#include "viewer/flight_file.h"
#include "viewer/motion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<FlightRecord> points;
    parseFlightText(std::string(reinterpret_cast<const char*>(data), size), points);
    auto finite = [](const FlightRecord& r) {
        return std::isfinite(r.east) && std::isfinite(r.north) && std::isfinite(r.level) && std::isfinite(r.bear) &&
               std::isfinite(r.pitch);
    };
    for (const FlightRecord& r : points)
        if (!finite(r)) abort();
    if (points.empty()) return 0;
    // differences of values near the double limit may overflow; ordinary ones never may
    bool ordinary = true;
    for (const FlightRecord& r : points)
        for (double x : {r.east, r.north, r.level, r.bear, r.pitch}) ordinary = ordinary && std::fabs(x) < 1e300;
    for (double s : {-1.0, 0.0, 0.25, 0.5, 1.75, double(points.size()) - 1.5, double(points.size()) + 3}) {
        FlightRecord f = flightFrameAt(points, s);
        if (ordinary && !finite(f)) abort();
        if (ordinary && s > 0 && s < double(points.size()) - 1 && (f.bear < 0 || f.bear >= 360)) abort();
    }
    return 0;
}
