// SPDX-License-Identifier: GPL-3.0-or-later
// The store's hooks for the engine's steps of a load: the furniture table's reload, counts and
// placement, the legend statistics, and the base colours and shading.
#pragma once

#include "engine/furniture.h"
#include "engine/statistics.h"
#include "model/model_store.h"

// What the hooks work on; owned by the caller, alive as long as the store. A null part is a
// step that does nothing (no furniture, no statistics kept).
struct StoreHookTargets {
    FurnitureTable* furniture = nullptr;
    ModelStatistics* statistics = nullptr;
};

// Points every hook of `hooks` at the engine's steps over `targets` (the hooks' context).
void InstallStoreHooks(StoreHooks& hooks, StoreHookTargets& targets);
