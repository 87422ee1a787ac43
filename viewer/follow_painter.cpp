// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_painter.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/parallel.h"
#include "platform/core/file_read.h"
#include "platform/core/trace.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"

namespace {

// Compares the open model's triangle file with the store and brings the picture up to date.
// followPainter drives one look: scanTriangleFile reads the file in parallel and takeTriangleBytes
// copies differing layers and active flags. The scan's result then leads either to recolourAfter,
// to reopenFollowedModel or to nothing. The read buffer, the guard against nested looks and the
// memory of a failed reopen live in v.follow between looks.
constexpr size_t RECORD = sizeof(TriangleRecord);
// The two fields are picked out of the raw bytes by offset, so the file must have the same record
// layout as TriangleRecord.
constexpr size_t LAYER_AT = offsetof(TriangleRecord, layer);
constexpr size_t FLAGS_AT = offsetof(TriangleRecord, flags);
constexpr int32_t CHUNK = 4096;  // records read at a time by one part: 128 KB stays in its cache
// Also the size of the results array in scanTriangleFile, and limits the read buffer to 16 slices
// of 128 KB, which is 2 MB.
constexpr int MAX_PARTS = 16;

// One per part, written by that part alone, so counting needs no lock; scanTriangleFile adds them
// up afterwards.
struct PartResult {
    FollowScan scan;
    bool readFailed = false;
};


// The view triangles (when active flags changed), the statistics, the colours and the shading
// after the store took layers.
void recolourAfter(ViewerState& v, const FollowScan& scan)
{
    ModelStore& s = v.store;
    // Layer changes alone skip this step; only a changed active flag makes the view triangles
    // stale.
    if (scan.activeChanged > 0) {
        s.viewTrianglesStale = true;
        CheckReload(s, viewParts(v));
    }
    // All three flags are cleared before recomputeColours, since results computed from the old
    // layers no longer hold.
    s.statisticsComputed = s.baseColoursComputed = s.shadingComputed = false;
    recomputeColours(v);
    v.persp.viewChanged = true;
    traceLogf("\nPainter's layers taken: %d layers and %d active flags changed\n", scan.layersChanged,
              scan.activeChanged);
}

}  // namespace

// The store takes the new model whole: every field, so no array is copied and the view
// triangles keep pointing into the triangle array they were built over.
void takeModel(ModelStore& to, ModelStore& from)
{
    // On 64-bit builds a store of another size stops the build here, a reminder to add the missing
    // swap below.
    static_assert(sizeof(ModelStore) == 424 || sizeof(void*) != 8, "a new store field must be taken here");
    // Swaps the pointer and count of an array, so its elements stay at the same address and
    // pointers into them remain valid.
    auto swapArray = [](auto& a, auto& b) {
        std::swap(a.items, b.items);
        std::swap(a.count, b.count);
    };
    std::swap(to.nPoints, from.nPoints);
    std::swap(to.nTriangles, from.nTriangles);
    std::swap(to.modelPointsUsed, from.modelPointsUsed);
    std::swap(to.pointsUsed, from.pointsUsed);
    std::swap(to.nViewTriangles, from.nViewTriangles);
    std::swap(to.maxPoints, from.maxPoints);
    std::swap(to.maxTrys, from.maxTrys);
    std::swap(to.offsetEast, from.offsetEast);
    std::swap(to.offsetNorth, from.offsetNorth);
    std::swap(to.minimum, from.minimum);
    std::swap(to.maximum, from.maximum);
    swapArray(to.points, from.points);
    swapArray(to.tPoints, from.tPoints);
    swapArray(to.mTriangles, from.mTriangles);
    swapArray(to.vTriangles, from.vTriangles);
    swapArray(to.triMap, from.triMap);
    std::swap(to.viewBlocks, from.viewBlocks);  // made for the view triangles that come with them
    std::swap(to.furnitureSources, from.furnitureSources);
    std::swap(to.format, from.format);
    std::swap(to.modelPath, from.modelPath);
    std::swap(to.pointsPath, from.pointsPath);
    std::swap(to.reloadPending, from.reloadPending);
    std::swap(to.viewTrianglesStale, from.viewTrianglesStale);
    std::swap(to.statisticsComputed, from.statisticsComputed);
    std::swap(to.baseColoursComputed, from.baseColoursComputed);
    std::swap(to.shadingComputed, from.shadingComputed);
}

// Works on raw file bytes and writes to the store only where a value differs. The counts add to
// what `scan` already holds and the result is never set back to Same, so one part can pass the
// same scan for chunk after chunk.
void takeTriangleBytes(ModelStore& store, int32_t first, const uint8_t* records, int32_t count, FollowScan& scan)
{
    TriangleRecord* t = store.mTriangles.data() + first;
    int32_t layers = 0, active = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + size_t(i) * RECORD;
        uint8_t layer = r[LAYER_AT];
        uint8_t flags = r[FLAGS_AT];
        if (layer != t[i].layer) {
            t[i].layer = layer;
            ++layers;
        }
        // only the active bit: the viewer carries the other bits as they were loaded
        if ((flags ^ t[i].flags) & 1) {
            // Flips the lowest bit only: with 7 in the file and 2 in the store the XOR is 5, its
            // low bit is set, and the store's flags become 3.
            t[i].flags ^= 1;
            ++active;
        }
    }
    scan.layersChanged += layers;
    scan.activeChanged += active;
    if (layers > 0 || active > 0) scan.result = FollowResult::Changed;
}

// The store is updated while the file is still being read, so a Reopen caused by a failed read can
// come with layers already taken. The counts in the returned scan tell the caller about them; a
// Reopen from the checks before reading has zero counts.
FollowScan scanTriangleFile(ModelStore& store, std::vector<uint8_t>& buffer)
{
    FollowScan reopen;
    reopen.result = FollowResult::Reopen;
    // non-blocking: a FIFO put in the file's place is refused, not waited on; no lock is taken
    OpenedFile file;
    if (!openRegularFile(store.modelPath, file)) return reopen;
    // Whole records are compared: a 100-byte file passes for 3 triangles, as 100 / 32 is 3 and the
    // 4 spare bytes are ignored. The array size is checked too, because the parts write into it by
    // index.
    if (file.size / RECORD != uint64_t(store.nTriangles) || store.nTriangles < 1 ||
        store.mTriangles.size() < size_t(store.nTriangles)) {
        closeOpenedFile(file);
        return reopen;
    }
    const int32_t n = store.nTriangles;
    // Rounded up so the last, partly filled chunk counts: 10000 triangles make 3 chunks of 4096,
    // 4096 and 1808.
    int32_t chunks = (n + CHUNK - 1) / CHUNK;
    // No more parts than chunks, so no part is without work: 8 threads and 3 chunks give 3 parts.
    int parts = std::clamp(std::min(EngineThreads(), int(std::min<int32_t>(chunks, MAX_PARTS))), 1, MAX_PARTS);
    size_t need = size_t(parts) * CHUNK * RECORD;
    // Sized before the parts start, because a resize during the reading would move the slices
    // under them.
    if (buffer.size() < need) buffer.resize(need);

    PartResult results[MAX_PARTS];
    uint8_t* base = buffer.data();
    ParallelFor(parts, [&](int part) {
        // whole chunks to each part, so the split does not depend on the part count's rounding
        int32_t firstChunk = int32_t(int64_t(chunks) * part / parts);
        int32_t endChunk = int32_t(int64_t(chunks) * (part + 1) / parts);
        uint8_t* slice = base + size_t(part) * CHUNK * RECORD;
        PartResult& r = results[part];
        for (int32_t c = firstChunk; c < endChunk; ++c) {
            int32_t first = c * CHUNK;
            int32_t count = std::min(CHUNK, n - first);
            if (!readFileAt(file, slice, size_t(count) * RECORD, uint64_t(first) * RECORD)) {
                // Ends this part only; the others carry on, and the chunks it took before stay in
                // the store.
                r.readFailed = true;
                return;
            }
            // Parts cover separate triangle ranges, so they write to the store without a lock.
            takeTriangleBytes(store, first, slice, count, r.scan);
        }
    });
    closeOpenedFile(file);

    FollowScan scan;
    bool failed = false;
    for (int p = 0; p < parts; ++p) {
        scan.layersChanged += results[p].scan.layersChanged;
        scan.activeChanged += results[p].scan.activeChanged;
        failed = failed || results[p].readFailed;
    }
    if (scan.layersChanged > 0 || scan.activeChanged > 0) scan.result = FollowResult::Changed;
    // Set last so that a failed read outranks Changed, while the counts are kept.
    if (failed) scan.result = FollowResult::Reopen;
    return scan;
}

bool reopenFollowedModel(ViewerState& v)
{
    FollowPainter& f = v.follow;
    // A copy, because a successful load replaces the store that owns this string.
    const std::string path = v.store.modelPath;
    // Stamped before the load: if a file is written while loading fails, its later stamp differs
    // and the next look tries again.
    FileStamp stamps[2] = {stampOf(path), stampOf(v.store.pointsPath)};
    if (f.failedKnown && stamps[0] == f.failedStamps[0] && stamps[1] == f.failedStamps[1]) return false;
    traceLog("\nPainter's triangle file changed size or cannot be read: open again\n");

    // the load runs into a fresh store: on failure the model held so far stays whole
    ViewerFiles files;
    files.reopen = true;
    if (!loadViewerModel(v, path, files)) {
        f.failedKnown = true;
        f.failedStamps[0] = stamps[0];
        f.failedStamps[1] = stamps[1];
        traceLog("\nPainter's triangle file not taken: the last model stays\n");
        return false;
    }
    f.failedKnown = false;
    // From here the store holds the newly loaded model, so its view triangles and colours are
    // brought up to date before the redraw is asked for.
    CheckReload(v.store, viewParts(v));
    if (v.store.nViewTriangles < 1 && v.store.nTriangles > 0) BuildViewTriangles(v.store, viewParts(v));
    v.store.statisticsComputed = v.store.baseColoursComputed = v.store.shadingComputed = false;
    recomputeColours(v);
    v.persp.viewChanged = true;
    traceLogf("\nPainter's triangle file opened again: %d triangles\n", v.store.nTriangles);
    return true;
}

bool followPainter(ViewerState& v)
{
    FollowPainter& f = v.follow;
    ModelStore& s = v.store;
    if (!f.enabled || f.checking || s.format != ModelFormat::Binary || s.nTriangles < 1 || s.modelPath.empty())
        return false;
    // Set before anything that can show a message; a nested call then returns false at the test
    // above instead of scanning into the buffer in use.
    f.checking = true;
    bool redraw = false;
    FollowScan scan = scanTriangleFile(s, f.buffer);
    if (scan.result == FollowResult::Reopen) {
        // A successful reopen has already recoloured the new model, so the counts of the scan
        // matter only when it fails.
        redraw = reopenFollowedModel(v);
        // layers taken before a read failed are the store's now: colour what it holds
        if (!redraw && (scan.layersChanged > 0 || scan.activeChanged > 0)) {
            recolourAfter(v, scan);
            redraw = true;
        }
    } else {
        // The file matched again, so a later failure is tried and reported even if the stamps
        // equal the remembered ones.
        f.failedKnown = false;
        if (scan.result == FollowResult::Changed) {
            recolourAfter(v, scan);
            redraw = true;
        }
    }
    f.checking = false;
    return redraw;
}

// Takes the text only if all of it is a number in range: "0" switches off, "1" or "2" on, while
// "1x" leaves `on` as it was.
void readFollowPainterSetting(bool& on)
{
    std::optional<std::string> text = readTextSetting("FollowPainter");
    if (!text) return;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long value = strtol(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str() || *end != '\0') return;
    on = value != 0;
}

void writeFollowPainterSetting(bool on) { writeTextSetting("FollowPainter", on ? "1" : "0"); }
