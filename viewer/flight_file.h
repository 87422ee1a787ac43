// SPDX-License-Identifier: GPL-3.0-or-later
// Flight files (`.hf?`): one eye position a line, "east,north,level,bearing,pitch,0.000" with
// east and north absolute. Written by Save Flight, read by the flight playback and --frames.
//
//   Reading   parseFlightText, readFlightFile
//   Writing   flightFileLine, writeFlightFile
#pragma once

#include <string>
#include <vector>

#include "viewer/viewer_state.h"

// Way points of the text: every line (its first 511 characters) that begins with at least three
// numbers "%lf,%lf,%lf,%lf,%lf" adds one; a missing bearing or pitch repeats the line before
// (0 for the first). A line with a value that is not finite adds nothing.
void parseFlightText(const std::string& text, std::vector<FlightRecord>& out);
// The file's way points. A file that cannot be read gets showFileError, one without a way
// point "%s: no way point in the flight file"; both return false with `out` unchanged.
bool readFlightFile(const std::string& path, std::vector<FlightRecord>& out);

// "%.3f,%.3f,%.3f,%.3f,%.3f,0.000\n" of east, north, level, bearing and pitch.
std::string flightFileLine(const FlightRecord& r);
// Every record, one line each; showFileError and false when the file cannot be written whole.
bool writeFlightFile(const std::string& path, const std::vector<FlightRecord>& records);
