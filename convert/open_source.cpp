// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/open_source.h"

#include "convert/conversion.h"
#include "platform/core/temp_file.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

// Picks a place for the model of a source file and runs the conversion on a worker thread. The
// caller gets a path from modelPathForSource, starts a SourceJob with it, polls until the job has
// ended and then calls endSourceConversion, which must come exactly once because it joins the
// thread and deletes the job. Worker and caller share just the SourceJob: atomics carry the
// progress and the cancel request, and the mutex guards the stage and the result while the worker
// runs.
std::string suiteDataFolder()
{
    const char* data = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // .local/share under HOME.
    fs::path base = data && *data == '/' ? fs::path(data) : home && *home ? fs::path(home) / ".local/share" : fs::path();
    if (base.empty()) return "";
    fs::path folder = base / "terrain-suite";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) ? folder.string() : std::string();
}

std::string modelPathForSource(const std::string& source, bool& reuse, bool& inDataFolder)
{
    reuse = inDataFolder = false;
    fs::path src(source);
    std::string stem = src.stem().string();
    if (stem.empty()) stem = "terrain";
    fs::path folder = src.parent_path().empty() ? fs::path(".") : src.parent_path();
    if (!canReplaceFile((folder / (stem + ".ut1")).string())) {
        std::string data = suiteDataFolder();
        if (!data.empty()) {
            folder = data;
            inDataFolder = true;
        }
    }
    std::error_code ec;
    auto sourceTime = fs::last_write_time(src, ec);
    for (int n = 1; n < 1000; ++n) {
        fs::path model = folder / (stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".ut1");
        fs::path points = model;
        points.replace_extension(".up1");
        // A name is free only when neither half of the pair exists, so a lone .up1 also pushes the
        // model on to the next number.
        if (!fs::exists(model, ec) && !fs::exists(points, ec)) return model.string();
        std::error_code e1;
        // Only the model's time is compared with the source's, and a missing model sets e1, so
        // half a pair is not reused.
        if (fs::exists(points, e1) && fs::last_write_time(model, e1) >= sourceTime && !e1) {
            reuse = true;
            return model.string();
        }
    }
    return (folder / (stem + ".ut1")).string();
}

struct SourceJob {
    std::thread worker;
    std::atomic<bool> cancel{false}, ended{false};
    std::atomic<double> fraction{0};
    std::mutex lock;
    std::string stage, error;
    bool ok = false;
};

namespace {

void onStage(void* context, const char* name)
{
    auto& job = *static_cast<SourceJob*>(context);
    std::lock_guard<std::mutex> g(job.lock);
    job.stage = name;
}

bool onAdvance(void* context, double fraction)
{
    auto& job = *static_cast<SourceJob*>(context);
    job.fraction = fraction;
    // A cancel request reaches convertFile only as the false returned here, at its next progress
    // call.
    return !job.cancel;
}

}  // namespace

SourceJob* beginSourceConversion(const std::string& source, const std::string& model)
{
    auto* job = new SourceJob;
    job->worker = std::thread([job, source, model] {
        ConvertProgress progress{job, onStage, onAdvance};
        std::vector<std::string> notes;
        std::string error;
        bool ok = convertFile(source, model, ConvertOptions{}, progress, notes, error);
        {
            std::lock_guard<std::mutex> g(job->lock);
            job->ok = ok;
            job->error = error;
        }
        // Set last, so a caller that sees it finds the result already stored.
        job->ended = true;
    });
    return job;
}

bool sourceConversionEnded(SourceJob* job, double& fraction, std::string& stage)
{
    // ended first: once it is seen, the last fraction and stage the worker set are seen too
    const bool ended = job->ended;
    fraction = job->fraction;
    std::lock_guard<std::mutex> g(job->lock);
    stage = job->stage;
    return ended;
}

void cancelSourceConversion(SourceJob* job) { job->cancel = true; }

bool endSourceConversion(SourceJob* job, std::string& error)
{
    job->worker.join();
    // No lock is needed after the join: the worker has finished and its writes are visible here.
    bool ok = job->ok;
    error = job->error;
    delete job;
    return ok;
}
