// SPDX-License-Identifier: GPL-3.0-or-later
// The side files of a model copied from a file system that ignores letter case (view,
// parameter and flight files) open by the names the viewer gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/temp_dir.h"
#include "viewer/flight_file.h"
#include "viewer/parameter_file.h"
#include "viewer/view_file.h"
#include "viewer/viewer_state.h"

namespace {

const char* const kGreyParameters =
    "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter file=\"x\">\n"
    "  <palette grey=\"true\" green=\"false\" />\n</orvel_scenor_parameter>\n";

bool readsGreyParameters(const std::string& name)
{
    ViewSettings settings;
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    ParameterFileTarget t{settings, panels, print, furniture};
    return readParameterFile(name, "", t) && settings.palette.grey;
}

double viewBearing(const std::string& name)
{
    ViewSettings s;
    std::string logo, bitmap;
    ViewFileTarget t{s, logo, bitmap};
    readViewFile(name, t);
    return s.camera.bear;
}

size_t flightPoints(const std::string& name)
{
    std::vector<FlightRecord> r;
    readFlightFile(name, r);
    return r.size();
}

TEST(SideFiles, OpenInTheLetterCaseTheyHaveOnDisk)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> onDisk;
        const char* asked;
        std::function<bool(const std::string&)> taken;
    };
    const Case cases[] = {
        {"parameter file in capitals", {{"DEMO.UH1", kGreyParameters}}, "demo.uh1", readsGreyParameters},
        {"view file in mixed case", {{"Demo.Uv1", "bear 45\n"}}, "demo.uv1",
         [](const std::string& n) { return viewBearing(n) == 45; }},
        {"the exact name first", {{"DEMO.UV1", "bear 45\n"}, {"demo.uv1", "bear 30\n"}}, "demo.uv1",
         [](const std::string& n) { return viewBearing(n) == 30; }},
        {"flight file in capitals", {{"DEMO.HF1", "1,2,3\n4,5,6\n"}}, "demo.hf1",
         [](const std::string& n) { return flightPoints(n) == 2; }},
        {"two candidates: neither is taken", {{"Demo.HF1", "1,2,3\n"}, {"DEMO.hf1", "1,2,3\n"}}, "demo.hf1",
         [](const std::string& n) { return flightPoints(n) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir job;
        for (const auto& [name, text] : c.onDisk) job.write(name, text);
        EXPECT_TRUE(c.taken(job.file(c.asked)));
    }
}

// A job copied as DEMO.UH1 keeps its settings there: the viewer writes the file it read, not a
// new demo.uh1 beside it.
TEST(SideFiles, AreWrittenWhereTheyAreRead)
{
    TempDir job;
    job.write("DEMO.UH1", kGreyParameters);
    job.write("Demo.Uv1", "bear 45\n");
    JobLocation loc;
    loc.jobPath = job.path;
    loc.jobName = "demo";
    loc.runName = "1";
    EXPECT_EQ(parameterFilePath(loc), job.file("DEMO.UH1"));
    EXPECT_EQ(jobSideFile(loc, "uv"), job.file("Demo.Uv1"));
    EXPECT_EQ(jobSideFile(loc, "hf"), job.file("demo.hf1"));  // none there yet: the viewer's own spelling

    ViewSettings settings;
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    settings.palette.grey = false;
    ParameterFileTarget t{settings, panels, print, furniture};
    ASSERT_TRUE(writeParameterFile(parameterFilePath(loc), t));
    EXPECT_FALSE(readsGreyParameters(job.file("DEMO.UH1")));  // the file read at start took the change
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(job.path), std::filesystem::directory_iterator()), 2);
}

}  // namespace
