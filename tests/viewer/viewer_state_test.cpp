// SPDX-License-Identifier: GPL-3.0-or-later
// The state record's load path: job fields from the file actually loaded, the parameter file's
// name, the batch runs on the same record.
#include "tests/viewer/viewer_fixture.h"

#include <memory>

#include "viewer/viewer_state.h"

namespace {

struct JobRow {
    const char* file;
    const char* path;  // "" = the working directory
    const char* name;
    const char* run;
};

}  // namespace

TEST_F(ViewerFixture, JobFieldsComeFromTheTriangleFileThatLoaded)
{
    const JobRow rows[] = {
        {"hill.ut1", "", "hill", "1"},
        {"/jobs/north/hill.ut7", "/jobs/north", "hill", "7"},
        {"/jobs/dale.cm2", "/jobs", "dale", "2"},
        {"/jobs/site.dtm", "/jobs", "site", "m"},  // as Open takes it: the last character is the run
        {"/jobs/noext", "", "", ""},
        {"/jobs/x.u1", "", "", ""},
    };
    for (const JobRow& r : rows) {
        JobLocation job;
        job.jobPath = "/elsewhere";
        deriveJobFromTriangleFile(job, r.file);
        EXPECT_EQ(job.jobName, r.name) << r.file;
        EXPECT_EQ(job.runName, r.run) << r.file;
        std::string path = r.path[0] ? std::string(r.path) : work.path;
        if (r.name[0]) {
            EXPECT_EQ(job.jobPath, path) << r.file;
        }
    }
}

TEST_F(ViewerFixture, NoJobNameMeansNoParameterFile)
{
    JobLocation job;
    EXPECT_EQ(parameterFilePath(job), "");  // never "/.uh"
    job.jobPath = "/jobs";
    job.jobName = "hill";
    job.runName = "1";
    EXPECT_EQ(parameterFilePath(job), "/jobs/hill.uh1");
}

TEST_F(ViewerFixture, AFailedLoadLeavesTheJobAsItWas)
{
    auto v = std::make_unique<ViewerState>();
    v->job.jobPath = "/jobs";
    v->job.jobName = "hill";
    v->job.runName = "1";
    EXPECT_FALSE(loadViewerModel(*v, "missing.ut1", {}));
    EXPECT_EQ(parameterFilePath(v->job), "/jobs/hill.uh1");
    EXPECT_FALSE(messages().empty());
}
