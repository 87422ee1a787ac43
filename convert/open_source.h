// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a source file in the programs: it is converted into a job pair beside it (or in the
// user's data folder when that folder takes no file) on a worker thread, which the caller polls
// while it shows progress, and may cancel.
#pragma once

#include <string>

// Where the model of `source` goes: NAME.ut1 beside it, or in $XDG_DATA_HOME/terrain-suite/
// when the source's folder takes no new file. A pair already there that is newer than the source
// is taken as it is (it was made from it, and may hold the user's painting); an older one is
// never overwritten: the model gets the next free name NAME_2.ut1, ... `reuse` says which.
std::string modelPathForSource(const std::string& source, bool& reuse, bool& inDataFolder);
// The user's data folder of the suite (made when missing); "" when none can be made.
std::string suiteDataFolder();

struct SourceJob;
// Starts converting `source` to `model` on a thread of its own.
SourceJob* beginSourceConversion(const std::string& source, const std::string& model);
// Whether it has ended; the share done and the stage so far.
bool sourceConversionEnded(SourceJob* job, double& fraction, std::string& stage);
// Asks it to stop at its next stage; nothing is left at the model's name then.
void cancelSourceConversion(SourceJob* job);
// Waits for it and frees it: true when the model was written; else `error` ("cancelled" after a
// cancel).
bool endSourceConversion(SourceJob* job, std::string& error);
