// SPDX-License-Identifier: GPL-3.0-or-later
// A painter on a small generated model in a fresh job folder with its own settings store:
// the English module loaded, a main window with its menu, the panels made from the module.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "painter/language.h"
#include "painter/painter_state.h"
#include "painter/windows/panels.h"
#include "painter/windows/pointer_info.h"
#include "painter/windows/small_plan.h"
#include "platform/core/messages.h"
#include "platform/core/modules.h"
#include "platform/gui/loop.h"
#include "platform/gui/menus.h"
#include "platform/gui/test_mode.h"
#include "platform/gui/window.h"
#include "tests/common/temp_dir.h"
#include "tools/terrain_gen.h"

struct PainterWindows : testing::Test {
    TempDir dir;
    std::string startDirectory = std::filesystem::current_path().string();
    PainterState p;
    std::string model;

    // 20 x 16 points 5 m apart, layers in bands of 4 m, one breakline row.
    void makeModel(const std::string& base)
    {
        TerrainRequest req;
        req.columns = 20, req.rows = 16, req.spacing = 5, req.layerBand = 4;
        req.breakRows = {6};
        TerrainGrid g;
        std::string error;
        ASSERT_TRUE(makeTerrain(req, g, error)) << error;
        ASSERT_TRUE(writeBinaryPair(g, req, base + ".ut1", error)) << error;
    }

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", dir.file("etc").c_str(), 1);
        setModuleSearchDirectory(std::string(TS_BINARY_DIR) + "/bin");
        ASSERT_TRUE(loadPainterLanguage(p.language, 3));
        clearRecordedMessages();
        clearRecordedDialogs();
        resetPainterState(p);
        model = dir.file("hill.ut1");
        makeModel(dir.file("hill"));
        ASSERT_TRUE(openModel(p, model));
        computeVolumes(p.regions, p.engine.model);
        selectColourScheme(p.engine.palette);

        WindowRect place = {100, 100, 700, 600};
        p.mainWindow = createWindow("Corvanis", &place, 600, 500, nullptr, WindowStyle{}, {});
        setWindowMenu(p.mainWindow, findMenu(p.language.module.resources, "TRAMBSMENU"));
        showWindow(p.mainWindow, true);
        processEvents();
        int cw = 0, ch = 0;
        clientSize(p.mainWindow, cw, ch);
        PainterView& v = p.engine.view;
        setBitmapSize(v, cw, ch);
        fitScale(v, p.engine.model);
        refreshGeometry(v, p.engine.model);
        createPointerInfo(p);
        createPanels(p);
        clearRecordedMessages();  // the first run's "values in registry changed" boxes
    }

    void TearDown() override
    {
        destroyPanels(p);
        destroySmallPlan(p);
        destroyPointerInfo(p);
        destroyWindow(p.mainWindow);
        p.mainWindow = nullptr;
        processEvents();
        releaseOpenModel(p);
        unloadPainterLanguage(p.language);
        setModuleSearchDirectory("");
        scriptDialogAnswers({});
        // the panels change to the job folder, which goes with the test
        std::filesystem::current_path(startDirectory);
    }

    Panel* panel(PanelId id) { return p.panels[id]; }

    // Shows a panel as its main-window command does.
    void show(PanelId id)
    {
        setPanelShown(p, id, true);
        showPanels(p, false);
        processEvents();
    }
};
