// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/perspective.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/draw_context.h"
#include "engine/feature_lines.h"
#include "engine/model_messages.h"
#include "engine/parallel.h"
#include "engine/store_access.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"

namespace {

// The grid, contours and flow line of a triangle drawn by drawTriangle, from its kept corners.
void drawFeatureLines(DrawContext& ctx, const ViewTriangle& t, int32_t ref, const TransformedPoint corner[3], bool grid,
                      bool cont, bool flow)
{
    // what the grid draws is kept from an earlier drawing: most triangles of a fine mesh meet
    // no line, and those whose lines end at their corners draw from the view's kept corners
    uint8_t* code = grid && !t.isFurniture && ref >= 0 && ref < ctx.gridCodeCount ? ctx.gridCodes + ref : nullptr;
    const bool known = code && *code != 0;
    bool gridDone = !grid || (known && *code == kGridNothingAtAll);
    if (gridDone && !cont && !flow) return;
    // a triangle inside one pixel: its grid lines, if any, are that pixel
    if (!gridDone && known && GridInOnePixel(ctx, corner)) {
        ctx.current = ctx.pens.grid;
        setPixel(ctx.surface, corner[0].screenX, corner[0].screenY, ctx.current.colour);
        gridDone = true;
    }
    const bool readCorners = cont || flow || (!gridDone && (!known || GridNeedsCorners(ctx, corner, *code)));
    Vec3 c[3];
    if (readCorners) {  // drawTriangle checked the corners
        const StorePoint* pts = storePoints(ctx.store);
        for (int k = 0; k < 3; ++k) c[k] = {pts[t.corner[k]].x, pts[t.corner[k]].y, pts[t.corner[k]].z};
    }
    if (!gridDone) {
        if (!code) DrawGridOnCorners(ctx, c);
        else {
            if (*code == 0) *code = GridCodesOf(c, ctx.settings.gspace);
            if (*code != kGridNothingAtAll) DrawGridByCodes(ctx, corner, readCorners ? c : nullptr, *code);
        }
    }
    if (cont) DrawContoursOnCorners(ctx, c);
    if (flow) DrawFlowOnCorners(ctx, c);
}

// DrawTriangle for view triangle `ref` (-1: not known), so the grid directions it meets can be
// looked up.
void drawTriangle(DrawContext& ctx, const ViewTriangle& t, int32_t ref)
{
    const ModelStore& store = ctx.store;
    const int32_t used = storePointsUsed(store);
    const TPoint* tp = storeTPoints(store);
    const TriangleRecord* src = viewSource(store, t);
    if (!src) return;
    // the corners the view computation kept, so the source is read only for its edges
    TransformedPoint corner[3];
    for (int k = 0; k < 3; ++k) {
        if (t.corner[k] < 0 || t.corner[k] >= used) return;
        corner[k] = tp[t.corner[k]];
    }

    // what to draw: the global switches for the model, the object's options for furniture
    const DisplaySwitches& sw = ctx.settings.show;
    bool shade = sw.Shade, edge = sw.edge, grid = sw.grid, cont = sw.cont, flow = sw.flow;
    EdgeMasks masks = ctx.model;
    if (t.isFurniture) {
        if (t.furnitureIndex >= ctx.nFurniture || !ctx.furniture) return;
        const FurnitureDrawOptions& o = ctx.furniture[t.furnitureIndex];
        if (!o.show) return;
        shade = o.shade;
        edge = o.edge;
        grid = o.grid;
        cont = o.contour;
        flow = o.flow;
        masks = FurnitureEdgeMasks(o);
    }

    // polygon, clipped one plane at a time
    TransformedPoint bufA[9], bufB[9];
    const TransformedPoint* poly = corner;
    int n = 3;
    if (t.clip) {
        TransformedPoint* out = bufA;
        for (int p = 0; p < 6; ++p) {
            n = ClipPolygonToPlane(poly, n, kClipPlaneOrder[p], ctx.view.zFar, out);
            poly = out;
            out = out == bufA ? bufB : bufA;
            if (p > 0 && n < 3) return;
        }
    }
    if (shade) {
        IPoint screen[9];
        const ViewState& v = ctx.view;
        if (!t.clip && ScreenPositionsKept(v)) {
            for (int i = 0; i < 3; ++i) screen[i] = {corner[i].screenX, corner[i].screenY};  // kept by the view
        } else {
            for (int i = 0; i < n; ++i) {
                ScreenPoint sp = ProjectToScreen({poly[i].x, poly[i].y, poly[i].z}, v);
                screen[i] = {sp.x, sp.y};
            }
        }
        Pen outline = edge && !t.clip ? ctx.pens.edge : nullPen;
        // corners all in one pixel column or one row cover no pixel centre: most of a distant
        // fine mesh, so the fill is passed over
        bool empty = n == 3 && outline.width <= 0 &&
                     ((screen[0].x == screen[1].x && screen[1].x == screen[2].x) ||
                      (screen[0].y == screen[1].y && screen[1].y == screen[2].y));
        if (!empty) fillPolygon(ctx.surface, screen, n, ctx.brushes[t.colour], outline);
    }

    if ((edge && t.clip) || masks.anyLines) {
        static constexpr int kEdgeOrder[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // edge, from, to
        for (const auto& e : kEdgeOrder) {
            uint8_t f = src->edgeFlags[e[0]];
            if (!edge && !(f & masks.draw)) continue;
            ctx.current = (f & masks.ridge)       ? ctx.pens.ridge
                          : (f & masks.stream)    ? ctx.pens.stream
                          : (f & masks.breakline) ? ctx.pens.breakline
                                                  : ctx.pens.edge;
            DrawEdge(ctx, corner[e[1]], corner[e[2]]);
        }
    }

    if (grid || cont || flow) drawFeatureLines(ctx, t, ref, corner, grid, cont, flow);
}

}  // namespace

void DrawTriangle(DrawContext& ctx, const ViewTriangle& t) { drawTriangle(ctx, t, -1); }

namespace {

using Clock = std::chrono::steady_clock;

// Colours are 24-bit, so no drawing ever writes this: it marks the pixels a layer left alone.
constexpr Colour kUntouched = 0xFF000000u;
// Fewer visible triangles than this a part are drawn on one thread.
constexpr int kTrianglesPerPart = 32768;

// Ends of the parts as fractions of the list: where the last pass's work, read as spread
// evenly within each of its parts, reaches 1/parts, 2/parts, ...; even shares without one.
void cutParts(const DrawScratch& sc, int parts, double end[])
{
    for (int k = 0; k < parts; ++k) end[k] = double(k + 1) / parts;
    const int last = sc.lastParts;
    if (last < 2 || last > DrawScratch::kMaxParts) return;
    double total = 0;
    for (int k = 0; k < last; ++k) {
        if (!(sc.lastSeconds[k] >= 0) || !std::isfinite(sc.lastSeconds[k])) return;
        total += sc.lastSeconds[k];
    }
    if (!(total > 0)) return;
    int k = 0;
    double workBefore = 0, startBefore = 0;  // work and list position at the start of old part k
    for (int part = 0; part + 1 < parts; ++part) {
        const double want = total * (part + 1) / parts;
        while (k + 1 < last && workBefore + sc.lastSeconds[k] < want) {
            workBefore += sc.lastSeconds[k];
            startBefore = sc.lastEnd[k];
            ++k;
        }
        const double share = sc.lastSeconds[k] > 0 ? (want - workBefore) / sc.lastSeconds[k] : 0;
        end[part] = std::clamp(startBefore + share * (sc.lastEnd[k] - startBefore), 0.0, 1.0);
    }
    end[parts - 1] = 1;
    for (int part = 1; part < parts; ++part) end[part] = std::max(end[part], end[part - 1]);
}

// Draws triMap entries first .. last - 1 into ctx.surface.
void drawRange(DrawContext& ctx, int first, int last)
{
    const ModelStore& store = ctx.store;
    const ViewTriangle* vt = storeViewTriangles(store);
    const int32_t nView = storeViewTriangleCount(store);
    const int32_t* map = storeTriMap(store);
    const TPoint* tp = storeTPoints(store);
    const StorePoint* pts = storePoints(store);
    const int32_t used = storePointsUsed(store);
    const DisplaySwitches& sw = ctx.settings.show;
    const bool featureLines = sw.grid || sw.cont || sw.flow || ctx.furniture;
    // The drawing order is by depth, so every record is a cache miss: fetch the view triangle,
    // then its corners a few triangles ahead of the one being drawn.
    constexpr int kAheadView = 16, kAheadCorners = 8;
    auto validRef = [&](int k) { return k < last && map[k] >= 0 && map[k] < nView; };
    for (int i = first; i < last; ++i) {
        if (validRef(i + kAheadView)) {
            __builtin_prefetch(&vt[map[i + kAheadView]]);
            if (map[i + kAheadView] < ctx.gridCodeCount) __builtin_prefetch(ctx.gridCodes + map[i + kAheadView]);
        }
        if (validRef(i + kAheadCorners)) {
            const ViewTriangle& a = vt[map[i + kAheadCorners]];
            for (int k = 0; k < 3; ++k) {
                const int32_t c = a.corner[k];
                if (c >= 0 && c < used) {
                    __builtin_prefetch(&tp[c]);
                    if (featureLines) __builtin_prefetch(&pts[c]);
                }
            }
        }
        int32_t ref = map[i];
        if (ref < 0 || ref >= nView) continue;
        drawTriangle(ctx, vt[ref], ref);
    }
}

}  // namespace

void DrawAll(Surface& surface, const ModelStore& store, const ViewState& view, const ViewSettings& settings,
             const Palette& pal, const FurnitureDrawOptions* furniture, int nFurniture, DrawScratch* scratch,
             const PerspectivePens* pens)
{
    const int n = std::min(view.nVisible, storeViewTriangleCount(store));
    if (n < 1 || surface.width < 1 || surface.height < 1) return;
    DrawScratch local;
    DrawScratch& sc = scratch ? *scratch : local;
    int parts = std::clamp(n / kTrianglesPerPart, 1, EngineThreads());
    // layers only reproduce plain copying; exclusive-or drawing stays on one thread
    if (surface.mode != DrawMode::Copy) parts = 1;
    if (parts > 1 && sc.layers.size() < size_t(parts - 1)) sc.layers.resize(size_t(parts - 1));
    for (int k = 1; k < parts; ++k)
        if (!resizeSurface(sc.layers[k - 1], surface.width, surface.height)) parts = 1;  // no memory: one part

    // what the grid draws, kept for the model's triangles while the model and spacing stay
    const ViewBlocks& blocks = store.viewBlocks;
    const double spacing = settings.gspace;
    uint8_t* gridCodes = nullptr;
    if (scratch && settings.show.grid && blocks.generation != 0 && blocks.covered <= storeViewTriangleCount(store)) {
        if (sc.gridCodesModel != blocks.generation || !(sc.gridCodesSpacing == spacing) ||
            sc.gridCodes.size() < size_t(blocks.covered)) {
            if (sc.gridCodes.size() < size_t(blocks.covered)) sc.gridCodes.resize(size_t(blocks.covered));
            std::fill(sc.gridCodes.begin(), sc.gridCodes.end(), uint8_t(0));
            sc.gridCodesModel = blocks.generation;
            sc.gridCodesSpacing = spacing;
        }
        gridCodes = sc.gridCodes.data();
    }

    double end[DrawScratch::kMaxParts];
    parts = std::min(parts, DrawScratch::kMaxParts);
    cutParts(sc, parts, end);
    auto firstOf = [&](int part) { return part == 0 ? 0 : int(std::lround(end[part - 1] * n)); };

    // part 0 draws straight into the picture; part k into layer k - 1, cleared to "untouched"
    ParallelFor(parts, [&](int part) {
        const auto started = Clock::now();
        Surface& target = part == 0 ? surface : sc.layers[part - 1];
        if (part > 0) {
            target.mode = DrawMode::Copy;
            fillSurface(target, kUntouched);
        }
        DrawContext ctx{target, store, view, settings};
        InitDrawContext(ctx, pal);
        if (pens) {
            ctx.pens = *pens;
            ctx.current = ctx.pens.edge;
        }
        ctx.furniture = furniture;
        ctx.nFurniture = furniture ? nFurniture : 0;
        ctx.gridCodes = gridCodes;
        ctx.gridCodeCount = gridCodes ? blocks.covered : 0;
        drawRange(ctx, firstOf(part), part + 1 == parts ? n : firstOf(part + 1));
        sc.lastSeconds[part] = std::chrono::duration<double>(Clock::now() - started).count();
    });
    sc.lastParts = parts;
    for (int k = 0; k < parts; ++k) sc.lastEnd[k] = end[k];
    if (parts == 1) return;

    // lay the layers over the picture: the last part that touched a pixel drew it last
    const int rows = surface.height, width = surface.width;
    ParallelFor(parts, [&](int part) {
        int y0 = rows * part / parts, y1 = rows * (part + 1) / parts;
        for (int y = y0; y < y1; ++y) {
            Colour* out = surface.pixels.data() + size_t(y) * width;
            for (int k = 1; k < parts; ++k) {
                const Colour* in = sc.layers[k - 1].pixels.data() + size_t(y) * width;
                for (int x = 0; x < width; ++x)
                    if (in[x] != kUntouched) out[x] = in[x];
            }
        }
    });
}

// ---- the picture

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr const char* kBitmapFailed = "CreateCompatibleBitmap() for perspBitmap failed.";

// MakeView that says once, not at every redraw, when the depth sort has no room; false then.
bool makeViewOnce(ModelStore& store, const Camera& cam, ViewState& view)
{
    const bool viewed = MakeView(store, cam, view);
    if (!viewed && !view.sortNoRoom) showNoRoomForView();
    view.sortNoRoom = !viewed;
    return viewed;
}

bool ensurePicture(PerspectiveState& ps)
{
    if (ps.perspBitmap.width == ps.clientWidth && ps.perspBitmap.height == ps.clientHeight &&
        !ps.perspBitmap.pixels.empty())
        return true;
    if (resizeSurface(ps.perspBitmap, ps.clientWidth, ps.clientHeight)) return true;
    showError("%s", kBitmapFailed);
    return false;
}

void drawPicture(PerspectiveState& ps, ModelStore& store, ViewSettings& settings, ViewState& view, const Palette& pal)
{
    fillSurface(ps.perspBitmap, pal.entry[BACKGROUND_INDEX]);
    traceLog("\nstart perspective redraw");
    auto t0 = Clock::now();
    if (ps.readyToDraw)
        DrawAll(ps.perspBitmap, store, view, settings, pal, ps.furniture, ps.nFurniture, &ps.scratch);
    ps.lastDrawAllMs = msSince(t0);
    if (ps.overlay) ps.overlay(ps.perspBitmap);
    traceLog("\nend perspective redraw");
}

}  // namespace

bool RedrawPerspective(PerspectiveState& ps, ModelStore& store, ViewSettings& settings, ViewState& view,
                       const Palette& pal, bool force)
{
    auto start = Clock::now();
    if (storeViewTriangleCount(store) < 1) {
        if (ps.clientWidth < 1 || ps.clientHeight < 1) return true;
        if (!ensurePicture(ps)) return false;
        fillSurface(ps.perspBitmap, pal.entry[BACKGROUND_INDEX]);
        if (ps.copyToWindow) ps.copyToWindow(ps.perspBitmap);
        return true;
    }
    Camera& cam = settings.camera;
    if (!force && !ps.viewChanged && view.lastDrawnValid && SameCamera(cam, view.lastDrawn)) return true;
    NormaliseCamera(cam);
    view.lastDrawn = cam;
    view.lastDrawnValid = true;
    ps.viewChanged = false;
    if (ps.clientWidth < 1 || ps.clientHeight < 1) return true;  // minimised: nothing to draw into

    if (ps.beforeView) ps.beforeView();
    view.semiWidth = 0.5 * ps.clientWidth;
    view.semiHeight = 0.5 * ps.clientHeight;
    if (!ensurePicture(ps)) return false;

    traceLog("\nstart calc persp redraw");
    auto t0 = Clock::now();
    const bool viewed = makeViewOnce(store, cam, view);
    ps.lastMakeViewMs = msSince(t0);
    traceLog("\nend calc persp redraw");

    drawPicture(ps, store, settings, view, pal);
    if (ps.copyToWindow) ps.copyToWindow(ps.perspBitmap);
    traceLog("\nend perspective redraw blt");
    ps.redrawSeconds = msSince(start) * 0.001;
    traceLog("\nend perspective redraw total");
    return viewed;
}

bool ResizePerspective(PerspectiveState& ps, int width, int height, ModelStore& store, ViewSettings& settings,
                       ViewState& view, const Palette& pal)
{
    ps.clientWidth = width;
    ps.clientHeight = height;
    view.semiWidth = 0.5 * width;
    view.semiHeight = 0.5 * height;
    if (width < 1 || height < 1) return true;
    traceLogf("\nstart calc %d pts persp resize", store.modelPointsUsed);
    auto t0 = Clock::now();
    const bool viewed = makeViewOnce(store, settings.camera, view);
    ps.lastMakeViewMs = msSince(t0);
    traceLog(">>>>end calc\n");
    ps.perspBitmap = Surface{};
    if (!ensurePicture(ps)) return false;
    drawPicture(ps, store, settings, view, pal);
    return viewed;
}
