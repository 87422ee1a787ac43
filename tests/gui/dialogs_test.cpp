// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs in test mode: scripted answers, the record, file filters, printing to PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/core/messages.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printing.h"
#include "platform/gui/test_mode.h"
#include "tests/common/scratch.h"

namespace {

// Drives the modal dialogs without a user: a test queues answers, each dialog takes the next one,
// and the record shows what was asked. The script and both records outlive a single test, so the
// fixture empties them before each of its tests and takes the message handler off afterwards.
// Filters, colours, printing and the reading of script files are checked around that queue. Print
// jobs follow a fixed order: choose or open, start the document, start and end each page, end the
// document, close.
class DialogsTest : public testing::Test {
protected:
    // An answer left over from an earlier test would be taken by the first dialog of the next, and
    // old records would upset the counts.
    void SetUp() override
    {
        clearRecordedDialogs();
        clearRecordedMessages();
        scriptDialogAnswers({});
        installMessageBoxes(nullptr);
    }
    void TearDown() override { setMessageHandler(nullptr); }
};

// Clears ok and leaves the other fields at their defaults, since a cancelled dialog has no result
// to carry.
DialogAnswer cancelled()
{
    DialogAnswer a;
    a.ok = false;
    return a;
}

// Gives a name in the scratch folder without creating the file; tests that write one remove it at
// the end.
std::string tempPath(const char* name) { return testScratchFolder() + "/" + name; }

}  // namespace

TEST_F(DialogsTest, MessageBoxesAnswerFromTheScriptAndAreRecorded)
{
    // Two answers serve three boxes. The error box uses up the second cancel although it returns
    // true; otherwise the last question would take it and return false.
    scriptDialogAnswers({cancelled(), cancelled()});
    EXPECT_FALSE(messageBox(MsgKind::Question, "Corvanis: Save File", "Aborting: Are you sure?"));
    EXPECT_TRUE(messageBox(MsgKind::Error, "Scenorw", "Too many dropped files."));  // one button: always OK
    EXPECT_TRUE(messageBox(MsgKind::Question, "Q", "again"));  // script used up: OK
    ASSERT_EQ(recordedDialogs().size(), 3u);
    const RecordedDialog& d = recordedDialogs()[0];
    EXPECT_EQ(d.kind, DialogKind::MessageBox);
    EXPECT_EQ(d.messageKind, MsgKind::Question);
    EXPECT_EQ(d.title, "Corvanis: Save File");
    EXPECT_EQ(d.text, "Aborting: Are you sure?");
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(recordedDialogs()[1].messageKind, MsgKind::Error);
    ASSERT_EQ(recordedMessages().size(), 3u);  // the core record sees them too
    EXPECT_EQ(recordedMessages()[1].text, "Too many dropped files.");
}

TEST_F(DialogsTest, FileDialogsTakeTheScriptedNameWithinTheirRules)
{
    std::string existing = tempPath("gui_dialog_existing.ut1");
    // The stream is a temporary, so the file is written and closed before any dialog looks for it.
    std::ofstream(existing) << "x";
    FileDialogRequest open;
    open.title = "Open Model";
    open.filters = {{"Orvel UT files (*.ut?)", "*.ut?"}};
    open.initialName = "/jobs/hill.ut1";
    open.flags = FileMustExist | HideReadOnly;

    struct Row {
        const char* what;
        DialogAnswer answer;
        bool ok;
    } rows[] = {
        {"existing file", {true, existing}, true},
        {"missing file must exist", {true, tempPath("gui_dialog_missing.ut1")}, false},
        {"cancel", {false, existing}, false},
        {"name longer than the buffer", {true, std::string(300, 'a')}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clearRecordedDialogs();
        scriptDialogAnswers({r.answer});
        std::string chosen = "unchanged";
        FileDialogRequest req = open;
        // The long name does not exist on disk either. Dropping FileMustExist leaves its length as
        // the reason for the refusal.
        if (r.answer.text.size() == 300) req.flags = 0;
        EXPECT_EQ(chooseFile(req, chosen), r.ok);
        // A refused or cancelled dialog must leave the caller's string as it was.
        EXPECT_EQ(chosen, r.ok ? r.answer.text : "unchanged");
        ASSERT_EQ(recordedDialogs().size(), 1u);
        EXPECT_EQ(recordedDialogs()[0].kind, DialogKind::OpenFile);
        EXPECT_EQ(recordedDialogs()[0].title, "Open Model");
        // The record keeps the name the dialog opened with, not the one chosen.
        EXPECT_EQ(recordedDialogs()[0].text, "/jobs/hill.ut1");
    }
    // no script: a file dialog is cancelled
    std::string chosen;
    FileDialogRequest save = open;
    save.save = true;
    // Each row used up its own answer, so the queue is empty here. A message box would then say
    // OK, but a file dialog cancels, so no file is picked by default.
    EXPECT_FALSE(chooseFile(save, chosen));
    EXPECT_EQ(recordedDialogs().back().kind, DialogKind::SaveFile);
    std::remove(existing.c_str());
}

TEST(FileFilters, PairsBecomeQtFilterTexts)
{
    struct Row {
        FileFilter f;
        const char* qt;
    } rows[] = {
        {{"Orvel UT files (*.ut?)", "*.ut?"}, "Orvel UT files (*.ut?)"},
        {{"Allfiles", "*.*"}, "Allfiles (*)"},
        {{"Parameter Files (*.ot?)", "*.ot*"}, "Parameter Files (*.ot?) (*.ot*)"},
        {{"Images", "*.bmp;*.ras"}, "Images (*.bmp *.ras)"},
        {{"All files (*.*)", "????????.???"}, "All files (*.*) (*)"},
        {{"All Plot  (*.p*)", "????????.p??"}, "All Plot  (*.p*)"},
        {{"Orvel PEN files (*.pen)", "????????.pen"}, "Orvel PEN files (*.pen)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.f.description);
        EXPECT_EQ(qtFilterText(r.f), r.qt);
    }
}

TEST_F(DialogsTest, ColourChooserAndCustomColoursStayForTheRun)
{
    Colour c = rgb(10, 20, 30);
    scriptDialogAnswers({{true, "", rgb(1, 2, 3)}, cancelled()});
    EXPECT_TRUE(chooseColour(nullptr, c));
    EXPECT_EQ(c, rgb(1, 2, 3));
    EXPECT_FALSE(chooseColour(nullptr, c));
    EXPECT_EQ(c, rgb(1, 2, 3));  // Cancel keeps the colour
    setCustomColour(5, rgb(9, 8, 7));
    EXPECT_EQ(customColour(5), rgb(9, 8, 7));
    // Index 16 holds no custom colour and reads as 0.
    EXPECT_EQ(customColour(16), 0u);
    // The cancelled chooser is recorded too, while setting a custom colour records nothing.
    EXPECT_EQ(recordedDialogs().size(), 2u);
}

TEST_F(DialogsTest, PrintDialogPrintsPagesIntoThePdfFile)
{
    std::string pdf = tempPath("gui_print_test.pdf");
    // A file left by an earlier run could otherwise pass the header check below.
    std::remove(pdf.c_str());
    scriptDialogAnswers({cancelled(), {true, pdf, 0}});
    EXPECT_EQ(choosePrinter(nullptr), nullptr);  // cancelled
    PrintJob* job = choosePrinter(nullptr);
    ASSERT_NE(job, nullptr);
    int wpx, hpx, wmm, hmm;
    pageSizePixels(job, wpx, hpx);
    pageSizeMm(job, wmm, hmm);
    ASSERT_GT(wmm, 100);
    ASSERT_GT(hmm, 100);
    // pixels and millimetres describe the same printable area
    EXPECT_NEAR(wpx, wmm * kPrintDpi / 25.4, kPrintDpi / 25.4 + 1);
    EXPECT_NEAR(hpx, hmm * kPrintDpi / 25.4, kPrintDpi / 25.4 + 1);
    std::string error;
    ASSERT_TRUE(startDocument(job, "Scenor Perspective", error)) << error;
    for (int page = 0; page < 2; ++page) {
        // startPage supplies a white surface of the page's size, and endPage takes the drawn
        // surface back into the document.
        Surface s;
        ASSERT_TRUE(startPage(job, s));
        EXPECT_EQ(s.width, wpx);
        EXPECT_EQ(s.pixels[0], rgb(255, 255, 255));
        // Draws 100 pixels of row 50; pixels are stored row by row, so the row begins at 50 *
        // width.
        for (int x = 0; x < 100; ++x) s.pixels[size_t(50) * s.width + x] = 0;
        ASSERT_TRUE(endPage(job, s));
    }
    EXPECT_TRUE(endDocument(job));
    // The count is read while the job is still open, before closePrinter gives it up.
    EXPECT_EQ(pagesPrinted(job), 2);
    closePrinter(job);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    // A PDF file begins with these four bytes.
    EXPECT_EQ(head, "%PDF");
    ASSERT_EQ(recordedDialogs().size(), 2u);
    EXPECT_EQ(recordedDialogs()[1].answer, pdf);
    std::remove(pdf.c_str());

    // a PDF that cannot be created fails at the start of the document, with a number to show
    PrintJob* bad = openPrinter("/nonexistent-dir/x.pdf");
    // Opening only names the target, so even a bad path yields a job; the failure comes when the
    // document starts.
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(startDocument(bad, "Scenor Perspective", error));
    EXPECT_NE(lastPrintError(bad), 0ul);
    Surface s;
    EXPECT_FALSE(startPage(bad, s));
    // A job whose document failed to start still has to be closed.
    closePrinter(bad);
}

TEST(DialogScript, FilesOfAnswersAreReadOrRefusedWithTheLine)
{
    struct Row {
        const char* text;
        bool ok;
        int answers;
        const char* error;
    } rows[] = {
        {"# answers\nok\ncancel\nfile /jobs/hill.ut1\ncolour 00ff80\nprint /tmp/x.pdf\n\n", true, 5, ""},
        {"ok\nmaybe\n", false, 0, ":2: expected ok, cancel, file PATH, colour RRGGBB or print FILE, found \"maybe\""},
        {"colour 12345\n", false, 0, ":1: expected"},
        {"file\n", false, 0, ":1: expected"},
    };
    std::string path = tempPath("gui_dialog_script.txt");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // No fixture empties the script here, so each row does it; dialogAnswersLeft then counts
        // this file's answers alone.
        scriptDialogAnswers({});
        std::ofstream(path) << r.text;
        std::string error;
        EXPECT_EQ(loadDialogScript(path, error), r.ok);
        EXPECT_EQ(dialogAnswersLeft(), r.answers);
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
    scriptDialogAnswers({});
    std::ofstream(path) << "cancel\nfile /jobs/hill.ut1\ncolour 00ff80\n";
    std::string error;
    ASSERT_TRUE(loadDialogScript(path, error));
    DialogAnswer a;
    // Answers come out in the order of the file's lines.
    ASSERT_TRUE(takeDialogAnswer(a));
    EXPECT_FALSE(a.ok);
    ASSERT_TRUE(takeDialogAnswer(a));
    EXPECT_EQ(a.text, "/jobs/hill.ut1");
    ASSERT_TRUE(takeDialogAnswer(a));
    // The six digits are hexadecimal pairs for red, green and blue: 00, ff and 80 are 0, 255 and
    // 128.
    EXPECT_EQ(a.colour, rgb(0, 255, 128));
    std::remove(path.c_str());
}
