// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/store_hooks.h"

#include "engine/palette.h"

namespace {
// The lambdas below capture nothing, so whatever they work on has to come through this pointer,
// which must be the StoreHookTargets set as the context.
StoreHookTargets& of(void* context) { return *static_cast<StoreHookTargets*>(context); }
}

void InstallStoreHooks(StoreHooks& hooks, StoreHookTargets& targets)
{
    InstallColouringHooks(hooks);
    // Keeps the address, not a copy: a part replaced in `targets` later is picked up at the next
    // hook call.
    hooks.context = &targets;
    hooks.reloadFurniture = [](void* c, ModelStore&, ViewSettings&) {
        if (FurnitureTable* t = of(c).furniture) ReloadFurniture(*t);
    };
    hooks.placeFurniture = [](void* c, ModelStore& s, ViewSettings& v) {
        if (FurnitureTable* t = of(c).furniture) PlaceFurniture(*t, s, v);
    };
    hooks.furniturePointCount = [](void* c) -> int32_t {
        const FurnitureTable* t = of(c).furniture;
        return t ? furniturePointTotal(*t) : 0;
    };
    hooks.furnitureTriangleCount = [](void* c) -> int32_t {
        const FurnitureTable* t = of(c).furniture;
        return t ? furnitureTriangleTotal(*t) : 0;
    };
    hooks.furnitureObjectCount = [](void* c) -> int32_t {
        const FurnitureTable* t = of(c).furniture;
        return t ? t->count : 0;
    };
    hooks.computeLegendStatistics = [](void* c, ModelStore& s, ViewSettings& v) {
        if (ModelStatistics* st = of(c).statistics) {
            // Cleared first because ComputeStatistics leaves the arrays alone when it counts no
            // area; an empty model then shows zeros.
            ClearStatistics(*st);
            ComputeStatistics(s, v, *st);
        }
    };
}
