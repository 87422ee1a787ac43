// SPDX-License-Identifier: GPL-3.0-or-later
// Every way of opening a model goes through the one load: the same files give the same store
// and the same first picture, whichever entry opened them.
#include "windows_fixture.h"

#include <cstdio>

#include "platform/core/picture_file.h"
#include "viewer/batch_files.h"
#include "viewer/batch_info.h"
#include "viewer/batch_render.h"
#include "viewer/follow_painter.h"
#include "viewer/windows/main_window.h"

namespace {

std::string number(double v)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

template <typename T>
void put(std::string& out, const T* p, size_t n)
{
    out.append(reinterpret_cast<const char*>(p), n * sizeof(T));
}

// The model as the store holds it: counts, offsets, extents, points and triangle records.
std::string modelBytes(const ModelStore& s)
{
    std::string out;
    const int32_t counts[] = {s.nPoints, s.nTriangles, s.modelPointsUsed, s.pointsUsed, s.nViewTriangles};
    put(out, counts, std::size(counts));
    const double place[] = {s.offsetEast, s.offsetNorth, s.minimum[0], s.minimum[1], s.minimum[2],
                            s.maximum[0], s.maximum[1], s.maximum[2]};
    put(out, place, std::size(place));
    put(out, s.points.data(), size_t(std::max(s.pointsUsed, 0)));
    put(out, s.mTriangles.data(), size_t(std::max(s.nTriangles, 0)));
    return out;
}

// The view triangles a load made: which record each shows and its colours (the corners, the
// depth and the clip code belong to the last view drawn, the pointer to the store).
std::string viewBytes(const ModelStore& s)
{
    std::string out;
    for (int32_t i = 0; i < s.nViewTriangles; ++i) {
        const ViewTriangle& t = s.vTriangles[size_t(i)];
        const int64_t record = t.isFurniture ? -1 : t.sourceIndex;
        put(out, &record, 1);
        const uint8_t c[] = {t.colour, t.aspectBase, t.heightBase, t.layerBase, t.isFurniture};
        put(out, c, std::size(c));
    }
    return out;
}

struct Opened {
    std::string entry, model, view;
    Surface picture;
};

struct LoadEntries : ViewerWindows {
    Opened opened(const std::string& entry)
    {
        Opened o{entry, modelBytes(v->store), viewBytes(v->store), {}};
        EXPECT_TRUE(grabWindow(v->mainWindow, o.picture)) << entry;
        return o;
    }
};

TEST_F(LoadEntries, EveryEntryOpensTheSameStoreAndFirstPicture)
{
    makeModel();
    const std::string name = "hill.ut1";
    std::vector<Opened> windows;

    // the windowed start with the model on its command line, then the followed painter's reopen
    ASSERT_TRUE(start(name));
    windows.push_back(opened("start"));
    const Camera camera = v->settings.camera;
    const ViewState view = v->view;
    const int width = v->persp.clientWidth, height = v->persp.clientHeight;
    const double east = v->store.offsetEast, north = v->store.offsetNorth;
    ASSERT_TRUE(reopenFollowedModel(*v));
    redrawPerspectiveNow(*v);
    settle();
    windows.push_back(opened("follow-painter reopen"));
    closeViewer();

    // Open (after its dialog) and a drop, each on a viewer started without a model
    ASSERT_TRUE(start(""));
    ASSERT_TRUE(loadModelInWindows(*v, name));
    settle();
    windows.push_back(opened("Open"));
    closeViewer();
    ASSERT_TRUE(start(""));
    dropFiles(*v, {name});
    redrawPerspectiveNow(*v);
    settle();
    windows.push_back(opened("drop"));
    closeViewer();

    const Opened& first = windows[0];
    ASSERT_GT(first.model.size(), 0u);
    for (const Opened& o : windows) {
        SCOPED_TRACE(o.entry);
        EXPECT_TRUE(o.model == first.model);
        EXPECT_TRUE(o.view == first.view);
        ASSERT_EQ(o.picture.width, first.picture.width);
        ASSERT_EQ(o.picture.height, first.picture.height);
        EXPECT_TRUE(o.picture.pixels == first.picture.pixels);
    }

    // the batch runs' load (--render, --print, --frames): the same model in the store
    {
        auto b = std::make_unique<ViewerState>();
        const std::vector<std::string> noSets;
        const std::string none;
        const BatchFiles files{none, none, noSets};
        ASSERT_TRUE(loadViewerModel(*b, work.file(name), batchRunFiles(files, "--render")));
        EXPECT_TRUE(modelBytes(b->store) == first.model);
    }

    // --render of the window's view at the window's size and pixel size draws the same picture
    std::string out = work.file("entry.png");
    std::vector<std::string> words = {work.file(name), "--out", out,
                                      "--size", std::to_string(width) + "x" + std::to_string(height),
                                      "--mpp", number(view.metresPerPixelX) + "," + number(view.metresPerPixelY)};
    for (const std::string& set :
         {"eyeX=" + number(camera.eyeX + east), "eyeY=" + number(camera.eyeY + north),
          "eyeZ=" + number(camera.eyeZ), "bear=" + number(camera.bear), "pitch=" + number(camera.pitch),
          "focal=" + number(camera.focal), "farPlane=" + number(camera.farPlane)}) {
        words.push_back("--set");
        words.push_back(set);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ASSERT_EQ(runRenderBatch(int(argv.size()), argv.data()), 0);
    Surface rendered;
    ASSERT_TRUE(loadSurfaceImage(out, rendered));
    ASSERT_EQ(rendered.width, first.picture.width);
    ASSERT_EQ(rendered.height, first.picture.height);
    EXPECT_TRUE(rendered.pixels == first.picture.pixels);

    // --info reports the store the windows hold
    std::string infoPath = work.file("info.txt");
    FILE* info = fopen(infoPath.c_str(), "w");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(runInfoBatch(work.file(name).c_str(), info), 0);
    fclose(info);
    const int32_t* counts = reinterpret_cast<const int32_t*>(first.model.data());
    const std::string text = work.read("info.txt");
    EXPECT_NE(text.find("points: " + std::to_string(counts[0]) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("triangles: " + std::to_string(counts[1]) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("view triangles: " + std::to_string(counts[4]) + "\n"), std::string::npos) << text;
}

}  // namespace
