// SPDX-License-Identifier: GPL-3.0-or-later
// The binary pair loader. Input: a 2-byte little-endian length, that many bytes of points file,
// then the triangle file. Seeds: fuzz/seeds/binary.
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "engine/viewer_messages.h"

#include <algorithm>

// the readers' messages read as the viewer's
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useViewerMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setMessageEcho(false);
    if (size < 2) return 0;
    size_t pointBytes = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, size - 2);
    const uint8_t* points = data + 2;
    const uint8_t* triangles = points + pointBytes;
    size_t triangleBytes = size - 2 - pointBytes;
    ModelStore store;
    ViewSettings view;
    if (loadBinaryModelBytes(store, {view}, "fuzz.ut1", triangles, triangleBytes, points, pointBytes)) {
        CheckReload(store, {view});
        // every walk goes through hasNeighbour: a check that the guard keeps indexes in range
        for (int32_t i = 0; i < store.nTriangles; ++i)
            for (int k = 0; k < 3; ++k)
                if (hasNeighbour(store.mTriangles[size_t(i)], k, store.nTriangles)) {
                    const TriangleRecord& n = store.mTriangles[size_t(store.mTriangles[size_t(i)].neighbour[k])];
                    (void)n.neighbour[store.mTriangles[size_t(i)].neighbourEdge[k]];
                }
    }
    clearRecordedMessages();
    return 0;
}
