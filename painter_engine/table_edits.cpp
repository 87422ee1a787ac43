// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/table_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "painter_engine/painter_model.h"
#include "painter_engine/painter_tools.h"

namespace {

// Indexed by apply mode, so the order must follow the APPLY_ constants. The first entry only fills
// the place of mode 0, which rangeSetOfMode rejects before the lookup.
constexpr RangeSet SET_OF_MODE[] = {RANGE_SET_COUNT, RANGE_DEPTH, RANGE_LEVEL, RANGE_SLOPE, RANGE_ASPECT};
// Starts closer than this are the same start.
constexpr double SAME_START = 0.001;
constexpr double SAME_LEVEL = 0.0001;
constexpr int LIMIT_STEPS = 99;
constexpr int TYPED_STEPS = 200;
constexpr double ASPECT_INCREMENT = 15;
constexpr double FULL_CIRCLE = 360;

int32_t clampLayer(int32_t c) { return std::clamp<int32_t>(c, 0, 255); }

// Copies the working slot of each field and nothing else. Assigning the whole row would also move
// the stored sets, which live in the other slots of the same row.
void copyEdit(RangeRow& to, const RangeRow& from)
{
    to.from[RANGE_EDIT] = from.from[RANGE_EDIT];
    to.to[RANGE_EDIT] = from.to[RANGE_EDIT];
    to.colour[RANGE_EDIT] = from.colour[RANGE_EDIT];
    to.flag[RANGE_EDIT] = from.flag[RANGE_EDIT];
}

RangeRow& edit(RangeTable& t, int i) { return t.rows[size_t(i)]; }

// The row reference is taken only after room is made, so growth of the table cannot leave it
// stale. The count rises once the row is filled.
void appendRow(RangeTable& t, double from, double to, int32_t colour, int32_t flag)
{
    int& n = t.count[RANGE_EDIT];
    ensureRangeRoom(t, n + 1);
    RangeRow& r = edit(t, n);
    r.from[RANGE_EDIT] = from, r.to[RANGE_EDIT] = to, r.colour[RANGE_EDIT] = colour, r.flag[RANGE_EDIT] = flag;
    ++n;
    ensureRangeRoom(t, n);
}

// One generated value into the working set; q is the next colour.
void addValue(RangeTable& t, double v, double d, int32_t& q)
{
    if (q > 255) q %= 256;
    int n = t.count[RANGE_EDIT];
    for (int i = 0; i < n; ++i) {
        RangeRow& r = edit(t, i);
        // A start that already exists uses up no colour: q stays for the next value.
        if (std::fabs(r.from[RANGE_EDIT] - v) < SAME_START) return;
        // Splits the row around v: 0 to 10 with v = 4 becomes 0 to 4, and 4 to 10 goes to the end
        // of the table with the same flag. Rows are therefore out of order until sortRanges runs.
        if (r.from[RANGE_EDIT] < v && v < r.to[RANGE_EDIT]) {
            // Copied before appendRow, which may grow the table under r.
            double to = r.to[RANGE_EDIT];
            int32_t flag = r.flag[RANGE_EDIT];
            r.to[RANGE_EDIT] = v;
            appendRow(t, v, to, q++, flag);
            return;
        }
    }
    // No row holds v in its interior, so a full step v to v + d is appended, with the last row's
    // flag, or 1 in an empty table.
    int32_t flag = n > 0 ? edit(t, n - 1).flag[RANGE_EDIT] : 1;
    appendRow(t, v, v + d, q++, flag);
}

}  // namespace

// ---- Working set -------------------------------------------------------------------------------

int rangeSetOfMode(int mode)
{
    if (mode < APPLY_DEPTH || mode > APPLY_ASPECT) return -1;
    return SET_OF_MODE[mode];
}

void loadWorkingRanges(RangeTable& t)
{
    t.firstRow = 0;
    t.focusRow = 0;
    int set = rangeSetOfMode(t.applyMode);
    if (set < 0) {
        t.count[RANGE_EDIT] = 0;
        return;
    }
    // A stored count beyond the table's capacity is cut here, so the copy stays within the rows.
    int n = std::clamp(t.count[set], 0, rangeCapacity(t));
    ensureRangeRoom(t, n);
    for (int i = 0; i < n; ++i) {
        RangeRow& r = edit(t, i);
        r.from[RANGE_EDIT] = r.from[set];
        r.to[RANGE_EDIT] = r.to[set];
        r.colour[RANGE_EDIT] = clampLayer(r.colour[set]);
        r.flag[RANGE_EDIT] = r.flag[set];
    }
    t.count[RANGE_EDIT] = n;
}

bool storeWorkingRanges(RangeTable& t)
{
    int set = rangeSetOfMode(t.applyMode);
    if (set < 0) return false;
    int n = std::clamp(t.count[RANGE_EDIT], 0, rangeCapacity(t));
    for (int i = 0; i < n; ++i) {
        RangeRow& r = edit(t, i);
        // The clamped colour is written back to the working set as well, so both sets agree after
        // a store. Rows of the stored set past n keep old values, hidden by its count.
        r.colour[RANGE_EDIT] = clampLayer(r.colour[RANGE_EDIT]);
        r.from[set] = r.from[RANGE_EDIT];
        r.to[set] = r.to[RANGE_EDIT];
        r.colour[set] = r.colour[RANGE_EDIT];
        r.flag[set] = r.flag[RANGE_EDIT];
    }
    t.count[set] = n;
    return true;
}

// ---- Limits ---------------------------------------------------------------------------------------

double limitIncrement(double range)
{
    double inc = 0.001;
    // The negated test also catches NaN and negative ranges, and an infinite range leaves here
    // too. A range of 250 goes on to the loop and stops at 10: 250 / 1 is still over 99 steps, 250
    // / 10 is 25.
    if (!(range * 1000 > LIMIT_STEPS) || !std::isfinite(range)) return inc;
    while (range / inc > LIMIT_STEPS) inc *= 10;
    return inc;
}

double normaliseIncrement(double inc, double range)
{
    if (!(inc >= 0.01)) inc = 0.01;  // NaN too
    if (!std::isfinite(range) || !(range / inc > TYPED_STEPS)) return inc;
    // The typed value is dropped and the search restarts from the bottom, multiplying by 5 and 2
    // in turn. With range 250 a typed 1 gives 250 steps, so the result is 5, with 50 steps.
    inc = 0.01;
    while (range / inc > TYPED_STEPS) {
        inc *= 5;
        if (range / inc > TYPED_STEPS) inc *= 2;
    }
    return inc;
}

void computeRangeLimits(RangeTable& t, const PainterModel& m)
{
    // Leaves earlier limits, increments and limitsComputed as they were.
    if (m.nTriangles <= 4) return;
    // The limits start reversed. If no triangle counts, maximum minus minimum is -19998, for which
    // limitIncrement gives 0.001.
    t.levelMinimum = 9999, t.levelMaximum = -9999;
    t.slopeMinimum = 9999, t.slopeMaximum = -9999;
    for (int32_t i = 0; i < m.nTriangles; ++i) {
        const TriangleRecord& r = m.triangles[i];
        if (!triangleUsable(m, i) || !verticesInRange(m, r)) continue;
        double c[3][3];
        for (int k = 0; k < 3; ++k) {
            const PointRecord& q = m.points[r.vertex[k]];
            c[k][0] = q.x, c[k][1] = q.y, c[k][2] = q.z;
            t.levelMinimum = std::min(t.levelMinimum, q.z);
            t.levelMaximum = std::max(t.levelMaximum, q.z);
        }
        double s;
        // A triangle without a slope value still counts for the levels above.
        if (triangleSlopeValue(c[0], c[1], c[2], s)) {
            t.slopeMinimum = std::min(t.slopeMinimum, s);
            t.slopeMaximum = std::max(t.slopeMaximum, s);
        }
    }
    t.levelIncrement = limitIncrement(t.levelMaximum - t.levelMinimum);
    t.slopeIncrement = limitIncrement(t.slopeMaximum - t.slopeMinimum);
    t.aspectIncrement = ASPECT_INCREMENT;
    t.limitsComputed = true;
}

// ---- Row edits ---------------------------------------------------------------------------------------

int generateRanges(RangeTable& t, std::string* message)
{
    if (message) message->clear();
    int mode = t.applyMode;
    double d = 0, s = 0, last = 0;
    bool belowEnd = false;  // aspect: values below the end, others up to it
    switch (mode) {
    case APPLY_DEPTH: {
        d = t.levelIncrement;
        if (!(d > 0)) return 0;
        // Depth starts lie evenly about zero, whatever the levels themselves are. Levels 10 to 35
        // with step 1 give 29 steps, half is 14, so the starts run from -14 to 14.
        double steps = std::trunc((t.levelMaximum - t.levelMinimum) / d) + 4;
        double half = std::trunc(steps / 2);
        s = -half * d;
        last = half * d;
        break;
    }
    case APPLY_LEVEL:
    case APPLY_SLOPE: {
        d = mode == APPLY_LEVEL ? t.levelIncrement : t.slopeIncrement;
        if (!(d > 0)) return 0;
        double lo = mode == APPLY_LEVEL ? t.levelMinimum : t.slopeMinimum;
        last = mode == APPLY_LEVEL ? t.levelMaximum : t.slopeMaximum;
        // Finds the first multiple of d not below lo. It begins three steps lower because trunc
        // rounds negative values upwards: 10.4 with step 1 starts at 7 and climbs to 11. The guard
        // ends the climb when adding d no longer changes s.
        s = (std::trunc(lo / d) - 3) * d;
        for (int guard = 0; s < lo && guard < 16; ++guard) s += d;
        break;
    }
    case APPLY_ASPECT:
        d = t.aspectIncrement;
        if (!(d > 0)) return 0;
        s = 0;
        last = FULL_CIRCLE;
        // 360 is the same direction as 0, so it must not start a row: step 15 gives starts 0 to
        // 345.
        belowEnd = true;
        break;
    default: return 0;
    }
    if (!std::isfinite(s) || !std::isfinite(last)) return 0;
    int before = t.count[RANGE_EDIT];
    // Gives an empty table a first row, which the colour lookup below relies on. For levels from
    // 10.4 with step 1 it is 10 to 11, the row that takes in the minimum. The aspect row starts at
    // 0 itself, and addValue then skips that start.
    if (before == 0) {
        if (mode == APPLY_ASPECT) appendRow(t, 0, d, 1, 1);
        else appendRow(t, s - d, s, 1, 1);
    }
    int n = t.count[RANGE_EDIT];
    int32_t q = edit(t, n - 1).colour[RANGE_EDIT] + 1;
    if (q < 0) q = 0;
    bool capped = false, stalled = false;
    for (double v = s; belowEnd ? v < last : v <= last; v += d) {
        // Counts rows really added, the first row included. Values skipped as existing starts do
        // not count.
        if (t.count[RANGE_EDIT] - before >= MAX_GENERATED_RANGES) {
            capped = true;
            break;
        }
        addValue(t, v, d, q);
        // Without this the loop would never end: v would stand still, and addValue would skip the
        // repeated start, so the row cap would not be reached either.
        if (v + d == v) {  // the step is lost in the level's precision
            stalled = true;
            break;
        }
    }
    int added = t.count[RANGE_EDIT] - before;
    if (message) {
        char text[160];
        if (capped)
            snprintf(text, sizeof text, "Generation stopped after %d rows: use a larger increment than %.3f",
                     MAX_GENERATED_RANGES, d);
        else if (stalled)
            snprintf(text, sizeof text, "Generation stopped: the increment %.3f is too small for levels near %.3f", d, s);
        if (capped || stalled) *message = text;
    }
    return added;
}

bool deleteRangeRow(RangeTable& t)
{
    int& n = t.count[RANGE_EDIT];
    int f = t.focusRow;
    if (n <= 0 || f < 0 || f >= n) return false;
    // Recorded before the shift, while row f still holds the values to be deleted.
    pushRangeEdit(t, f, 1);
    for (int i = f; i + 1 < n; ++i) copyEdit(edit(t, i), edit(t, i + 1));
    --n;
    return true;
}

void insertRangeRow(RangeTable& t)
{
    int& n = t.count[RANGE_EDIT];
    // A focus equal to n is valid and means the place after the last row.
    int f = std::clamp(t.focusRow, 0, n);
    t.focusRow = f;
    ensureRangeRoom(t, n + 1);
    if (f < n) {
        // Runs from the end down so that no row is overwritten before it is copied. Row f itself
        // is left alone, which is why it then stands twice.
        for (int i = n; i > f; --i) copyEdit(edit(t, i), edit(t, i - 1));
    } else {
        // After a last row 10 to 15 with colour 7 comes 11 to 16 with colour 8. In an empty table
        // src and r are both row 0, so the new row builds on whatever that row still holds. The
        // colour may pass 255 here; storeWorkingRanges clamps it.
        const RangeRow& src = edit(t, n > 0 ? n - 1 : 0);
        RangeRow& r = edit(t, n);
        r.colour[RANGE_EDIT] = src.colour[RANGE_EDIT] + 1;
        r.from[RANGE_EDIT] = src.from[RANGE_EDIT] + 1;
        r.to[RANGE_EDIT] = src.to[RANGE_EDIT] + 1;
        r.flag[RANGE_EDIT] = src.flag[RANGE_EDIT];
    }
    ++n;
    // Recorded after the insertion, unlike in deleteRangeRow, so row f is already the inserted
    // one.
    pushRangeEdit(t, f, 2);
    ensureRangeRoom(t, n);
}

bool sortRanges(RangeTable& t)
{
    int n = std::min(t.count[RANGE_EDIT], rangeCapacity(t));
    if (n <= 1) return false;
    t.focusRow = 0;
    t.firstRow = 0;
    pushRangeEdit(t, 0, 3);
    // Every row is recorded before the first one moves, so the old order is what undo gets.
    for (int i = 0; i < n; ++i) pushRangeEdit(t, i, 3);
    // only the working set's fields move: the other sets share these rows
    std::vector<RangeRow> rows(t.rows.begin(), t.rows.begin() + n);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RangeRow& a, const RangeRow& b) { return a.from[RANGE_EDIT] < b.from[RANGE_EDIT]; });
    for (int i = 0; i < n; ++i) copyEdit(edit(t, i), rows[size_t(i)]);
    return true;
}

std::vector<std::string> checkRanges(const RangeTable& t)
{
    std::vector<std::string> out;
    int n = std::min(t.count[RANGE_EDIT], rangeCapacity(t));
    for (int i = 0; i + 1 < n; ++i) {
        double to = t.rows[size_t(i)].to[RANGE_EDIT], next = t.rows[size_t(i) + 1].from[RANGE_EDIT];
        if (to == next) continue;
        char text[160];
        snprintf(text, sizeof text, "at Line %d \nfrom %.3f not the same as \nto %.3f", i, next, to);
        out.push_back(text);
    }
    return out;
}

void stepRangeFocus(RangeTable& t, int rows)
{
    int n = t.count[RANGE_EDIT];
    // The upper bound is the count, not the last row: there insertRangeRow appends and
    // deleteRangeRow refuses.
    t.focusRow = std::clamp(t.focusRow + rows, 0, std::max(n, 0));
    if (!(t.firstRow < t.focusRow && t.focusRow <= t.firstRow + RANGE_VISIBLE_ROWS - 1)) t.firstRow = t.focusRow;
}

// ---- Slices ----------------------------------------------------------------------------------------

void deleteSlice(LayerRegion& g)
{
    if (g.sliceCount <= 0) return;
    // With the count already lowered, n is the index of the old last slice. A selection at n or
    // beyond needs no shift, since the lower count alone drops that slice. With four slices and
    // selection 1, slices 2 and 3 move to 1 and 2.
    int n = --g.sliceCount;
    int sel = g.selectedSlice;
    if (sel >= 0 && sel < n)
        for (int i = sel; i < n && size_t(i) + 1 < g.slices.size(); ++i) g.slices[size_t(i)] = g.slices[size_t(i) + 1];
    if (g.selectedSlice > g.sliceCount) g.selectedSlice = g.sliceCount;
}

void insertSlice(LayerRegion& g, bool typed)
{
    int n = g.sliceCount;
    // Room for the n + 1 slices and for one slot after them.
    if (!ensureSliceCapacity(g, n + 2)) return;
    g.sliceCount = n;  // the table keeps the count it had; the room is beyond it
    // Copied first, because the shift below overwrites the slot at n.
    Slice slot = g.slices[size_t(n)];
    int sel = g.selectedSlice;
    if (sel >= 0 && sel < n - 1) {
        // With four slices and selection 1, slices 3 and 2 move to 4 and 3. Place 2 still holds
        // its old slice, so without a typed level it stands twice.
        for (int i = n; i > sel + 1; --i) g.slices[size_t(i)] = g.slices[size_t(i) - 1];
        // the typed level, not a copy of the follower that could never be typed again
        if (typed) g.slices[size_t(sel) + 1] = Slice{slot.level};
    } else {
        // Only the level is carried over; the other members of the slice start afresh.
        g.slices[size_t(n)] = Slice{slot.level};
    }
    g.sliceCount = n + 1;
}

void sortSlices(LayerRegion& g)
{
    int n = g.sliceCount;
    if (n == 0) {
        if (g.slices.empty()) return;
        g.sliceCount = 1;
        return;
    }
    if (n < 2) return;
    // The slot after the last slice stays out of the sort.
    std::stable_sort(g.slices.begin(), g.slices.begin() + n,
                     [](const Slice& a, const Slice& b) { return a.level < b.level; });
    // Packs in place: kept never passes i, so no slice is overwritten before it is read. Levels 5,
    // 3, 5 become 3, 5, and of equal levels the one that stood first stays.
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (kept == 0 || g.slices[size_t(i)].level > g.slices[size_t(kept) - 1].level)
            g.slices[size_t(kept++)] = g.slices[size_t(i)];
    g.sliceCount = kept;
    if (g.selectedSlice > kept) g.selectedSlice = kept;
}

// Only the counters are reset; the slices keep their contents, so the first slot can still become
// a slice through sortSlices.
void clearSlices(LayerRegion& g) { g.sliceCount = g.firstShownSlice = g.selectedSlice = 0; }

bool levelTyped(double shown, double read) { return std::fabs(read - shown) > SAME_LEVEL; }

// ---- Layers --------------------------------------------------------------------------------------

int replaceLayer(PainterModel& m, PainterTools& tools, int from, int to)
{
    // An out-of-range or pointless request returns before the undo group is touched.
    if (from < 0 || from > 255 || to < 0 || to > 255 || from == to) return 0;
    tools.undoGroup = 0;
    int changed = 0;
    for (int32_t t = 0; t < m.nTriangles; ++t)
        if (m.triangles[t].layer == from) changed += forceLayer(m, tools, t, to);
    return changed;
}

// ---- Texts --------------------------------------------------------------------------------------------

std::string areaText(double area)
{
    char text[160];
    // The limits belong to the finer form: 99 gives "99.00", 99.5 gives "99.5", 1000.4 gives
    // "1000". Adding a half and flooring takes 2000.5 to 2001, where "%.0f" alone would round the
    // half to the even 2000.
    if (area <= 99) snprintf(text, sizeof text, "%.2f", area);
    else if (area <= 1000) snprintf(text, sizeof text, "%.1f", area);
    else snprintf(text, sizeof text, "%.0f", std::floor(area + 0.5));  // an int overflows from 2.1e9 m2
    return text;
}

// The form for totals over 1000 begins with a space that the other two lack.
std::string areaTotalText(int firstLayer, double total)
{
    char text[160];
    if (total <= 99) snprintf(text, sizeof text, "(%d) Area= %.2f", firstLayer, total);
    else if (total <= 1000) snprintf(text, sizeof text, "(%d) Area= %.1f", firstLayer, total);
    else snprintf(text, sizeof text, " (%d) Area= %.0f", firstLayer, std::floor(total + 0.5));
    return text;
}

std::string cutLayerName(const std::string& name)
{
    if (name.size() <= size_t(LAYER_NAME_MAX)) return name;
    // The name is longer than n here, so name[n] is a valid byte: the first one cut off. If it is
    // the second byte of a character, n drops by one and the whole character goes. A name of
    // continuation bytes alone ends up empty.
    size_t n = LAYER_NAME_MAX;
    // back off over continuation bytes so the cut falls before a character's first byte
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}
