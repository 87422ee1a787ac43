// SPDX-License-Identifier: GPL-3.0-or-later
// A generated model of `columns` x `rows` points 5 m apart, as the binary pair at `path`
// (hill.ut1 and its points file): the start of the viewer's model-holding tests.
#pragma once

#include <string>

#include "tools/terrain_gen.h"

// False with `error` set when the model cannot be made or written.
inline bool writeGridModel(const std::string& path, int columns, int rows, std::string& error)
{
    TerrainRequest req;
    req.columns = columns;
    req.rows = rows;
    TerrainGrid grid;
    return makeTerrain(req, grid, error) && writeBinaryPair(grid, req, path, error);
}
