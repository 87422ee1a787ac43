// SPDX-License-Identifier: GPL-3.0-or-later
// A generated square model loaded and coloured as the viewer loads it, with contours, edges and
// flow lines on: large enough that the view and the drawing split into several parts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/model_load.h"
#include "engine/palette.h"
#include "engine/view_geometry.h"
#include "platform/core/messages.h"
#include "tests/common/temp_dir.h"
#include "tools/terrain_gen.h"
#include "viewer/view_file.h"

struct GeneratedScene {
    TempDir dir;  // first, so the model's files go only after the store that reads them
    ModelStore store;
    ViewSettings s;
    Palette pal;
    bool ok = false;
    // `side` points each way 2 m apart, a breakline along row `breakRow`; `stem` names the file
    GeneratedScene(int side, int breakRow, const std::string& stem)
    {
        setMessageEcho(false);
        TerrainRequest req;
        req.columns = req.rows = side;
        req.spacing = 2;
        req.breakRows = {breakRow};
        TerrainGrid grid;
        std::string error, path = dir.file(stem + ".ut1");
        if (!makeTerrain(req, grid, error) || !writeBinaryPair(grid, req, path, error)) return;
        applyDisplayDefaults(s, store);
        if (!LoadModel(store, {s}, path)) return;
        ResetView(s, store);
        CheckReload(store, {s});
        s.show.cont = s.show.edge = s.show.flow = true;
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
        ok = true;
    }
};
