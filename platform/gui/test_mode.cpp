#include "platform/gui/test_mode.h"

#include <deque>

namespace {
bool testMode = false;
std::deque<DialogAnswer> answers;
std::vector<RecordedDialog> record;
}

void setDialogTestMode(bool on) { testMode = on; }
bool dialogTestMode() { return testMode; }
void scriptDialogAnswers(std::vector<DialogAnswer> a) { answers.assign(a.begin(), a.end()); }
void addDialogAnswer(const DialogAnswer& a) { answers.push_back(a); }
int dialogAnswersLeft() { return int(answers.size()); }
const std::vector<RecordedDialog>& recordedDialogs() { return record; }
void clearRecordedDialogs() { record.clear(); }

bool takeDialogAnswer(DialogAnswer& out)
{
    if (answers.empty()) return false;
    out = answers.front();
    answers.pop_front();
    return true;
}

void recordDialog(const RecordedDialog& d) { record.push_back(d); }
