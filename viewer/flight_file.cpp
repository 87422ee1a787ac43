// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/flight_file.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/core/messages.h"
#include "platform/core/temp_file.h"
#include "platform/core/env.h"

namespace {

// Turns flight files into way points and back. Reading loads the whole file into memory, then
// parseFlightText splits it and hands each line to parseLine along with the last accepted way
// point. Writing formats the records through flightFileLine into one string and stores it in a
// single step.
constexpr size_t kLineChars = 511;  // longer lines are read up to here, the rest is dropped

// One line's way point; `last` carries the bearing and pitch a short line repeats.
bool parseLine(const std::string& line, const FlightRecord& last, FlightRecord& out)
{
    // The defaults do the repeating: sscanf leaves unmatched entries untouched, so after
    // "10,20,5,90,-3" the line "11,20,5" yields 11,20,5,90,-3.
    double n[5] = {0, 0, 0, last.bear, last.pitch};
    int got = sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &n[0], &n[1], &n[2], &n[3], &n[4]);
    if (got < 3) return false;
    // Needed because %lf also accepts words such as "nan" and "inf".
    for (double x : n)
        if (!std::isfinite(x)) return false;
    out = {n[0], n[1], n[2], n[3], n[4]};
    return true;
}

}  // namespace

void parseFlightText(const std::string& text, std::vector<FlightRecord>& out)
{
    FlightRecord last;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, std::min(end - start, kLineChars));
        FlightRecord r;
        if (parseLine(line, last, r)) {
            out.push_back(r);
            // Only accepted lines are carried on, so a rejected line cannot change the bearing or
            // pitch repeated later.
            last = r;
        }
        // On a last line without a newline, end equals the text's size, so start passes it and the
        // loop stops.
        start = end + 1;
    }
}

bool readFlightFile(const std::string& path, std::vector<FlightRecord>& out)
{
    FILE* f = openForReading(path, "rb");
    if (!f) {
        showFileError(path.c_str());
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n;
    bool failed = false;
    try {
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    failed = failed || ferror(f);
    fclose(f);
    if (failed) {
        showFileError(path.c_str());
        return false;
    }
    // Collected apart from `out`, so running out of memory halfway leaves the caller's points
    // alone.
    std::vector<FlightRecord> points;
    try {
        parseFlightText(text, points);
    } catch (const std::bad_alloc&) {
        showError("%s: the flight file is too large to read", path.c_str());
        return false;
    }
    if (points.empty()) {
        showError("%s: no way point in the flight file", path.c_str());
        return false;
    }
    out = std::move(points);
    return true;
}

std::string flightFileLine(const FlightRecord& r)
{
    char line[320];
    snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%.3f,%.3f,0.000\n", r.east, r.north, r.level, r.bear, r.pitch);
    return line;
}

bool writeFlightFile(const std::string& path, const std::vector<FlightRecord>& records)
{
    std::string text;
    for (const FlightRecord& r : records) text += flightFileLine(r);
    // a failed save leaves the file there as it was
    if (replaceFile(path, text, kKeptUserFile)) return true;
    showFileError(path.c_str());
    return false;
}
