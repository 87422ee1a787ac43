// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/batch_info.h"

#include <memory>

#include "engine/viewer_messages.h"
#include "model/job_files.h"
#include "viewer/viewer_state.h"

// Loads a model into a fresh viewer state without job files, runs the pending reload so that the
// view triangles are counted too, then prints counts, offset, extents and flight file, one "key:
// value" line each.
int runInfoBatch(const char* modelPath, FILE* out)
{
    useViewerMessages();
    auto state = std::make_unique<ViewerState>();
    ModelStore& store = state->store;
    ViewSettings& settings = state->settings;
    if (!loadViewerModel(*state, withLowerCaseName(modelPath), {})) return 2;
    // a binary load leaves the view triangles to the reload step, as start-up does
    CheckReload(store, viewParts(*state));
    fprintf(out, "points: %d\n", store.nPoints);
    fprintf(out, "triangles: %d\n", store.nTriangles);
    fprintf(out, "view triangles: %d\n", store.nViewTriangles);
    fprintf(out, "offset: %.3f %.3f\n", store.offsetEast, store.offsetNorth);
    // The store keeps east and north relative to the offset, so it is added back to print real
    // coordinates; levels carry no offset.
    fprintf(out, "minimum: %.3f %.3f %.3f\n", store.minimum[0] + store.offsetEast,
            store.minimum[1] + store.offsetNorth, store.minimum[2]);
    fprintf(out, "maximum: %.3f %.3f %.3f\n", store.maximum[0] + store.offsetEast,
            store.maximum[1] + store.offsetNorth, store.maximum[2]);
    fprintf(out, "flight file: %s\n", settings.flightFile.c_str());
    return 0;
}
