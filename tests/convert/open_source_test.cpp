// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs' Open puts the model of a source: never over a model that holds work.
#include "convert/conversion.h"
#include "convert/open_source.h"
#include "tests/convert/convert_test_util.h"

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;

void touchOlder(const std::string& path, int seconds)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
}

TEST(OpenSource, ModelGoesBesideTheSourceReusesANewerPairAndNeverOverwritesAnOlderOne)
{
    TempDir dir;
    dir.write("hill.tif", "x");
    bool reuse = true, inData = true;
    EXPECT_EQ(modelPathForSource(dir.file("hill.tif"), reuse, inData), dir.file("hill.ut1"));
    EXPECT_FALSE(reuse);
    EXPECT_FALSE(inData);
    // a pair made from it later (or painted since) is opened as it is
    dir.write("hill.ut1", "t");
    dir.write("hill.up1", "p");
    EXPECT_EQ(modelPathForSource(dir.file("hill.tif"), reuse, inData), dir.file("hill.ut1"));
    EXPECT_TRUE(reuse);
    // the source changed since: a new name, the old pair stays
    touchOlder(dir.file("hill.ut1"), 60);
    EXPECT_EQ(modelPathForSource(dir.file("hill.tif"), reuse, inData), dir.file("hill_2.ut1"));
    EXPECT_FALSE(reuse);
    EXPECT_EQ(dir.read("hill.ut1"), "t");
}

TEST(OpenSource, AConversionOnItsThreadWritesThePairAndACancelLeavesNothing)
{
    TempDir dir;
    writeAsciiGrid(dir, "g.asc", 500000, 5000000, 10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    SourceJob* job = beginSourceConversion(dir.file("g.asc"), dir.file("g.ut1"));
    double fraction = 0;
    std::string stage, error;
    while (!sourceConversionEnded(job, fraction, stage)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(endSourceConversion(job, error)) << error;
    EXPECT_EQ(fraction, 1.0);
    EXPECT_EQ(readModel(dir.file("g.ut1")).triangles.size(), 8u);

    // a cancel between stages: the conversion stops and writes nothing
    ConvertProgress stop{nullptr, nullptr, [](void*, double) { return false; }};
    std::vector<std::string> notes;
    EXPECT_FALSE(convertFile(dir.file("g.asc"), dir.file("h.ut1"), {}, stop, notes, error));
    EXPECT_EQ(error, "cancelled");
    EXPECT_FALSE(exists(dir.file("h.ut1")));
    EXPECT_FALSE(exists(dir.file("h.up1")));
}

TEST(OpenSource, AFolderThatTakesNoFileSendsTheModelToTheDataFolder)
{
    TempDir dir;
    fs::create_directory(dir.file("ro"));
    dir.write("ro/hill.tif", "x");
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    bool reuse = false, inData = false;
    std::string model = modelPathForSource(dir.file("ro/hill.tif"), reuse, inData);
    if (access(dir.file("ro").c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_TRUE(inData);
        EXPECT_EQ(model, dir.file("data/terrain-suite/hill.ut1"));
        EXPECT_TRUE(fs::is_directory(dir.file("data/terrain-suite")));
    }
    fs::permissions(dir.file("ro"), fs::perms::owner_all);
}

}  // namespace
