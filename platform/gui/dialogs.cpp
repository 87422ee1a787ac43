// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QRegularExpression>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "platform/core/messages.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_private.h"
#include "platform/gui/test_mode.h"

namespace {

// Shows message boxes, file choosers and the colour chooser as modal Qt dialogs, or answers them
// from the test script without opening a window. Each entry point first ends a mouse drag where it
// needs to, then branches on dialogTestMode(); the scripted branch records what was asked and
// applies the same acceptance rules to the answer. Owner, custom colours and the open-chooser flag
// live in the GuiContext, so they carry over from call to call. Stored owners may be gone by the
// time a box opens, so parentOf checks them first and gives no parent instead.
QWidget* parentOf(TopWindow* w) { return isLiveWindow(w) ? static_cast<QWidget*>(w->frame) : nullptr; }

bool guiMessageBox(void* context, MsgKind kind, MsgIcon icon, const char* title, const char* text)
{
    GuiContext& g = *static_cast<GuiContext*>(context);
    loseMouseCapture();  // the box takes the pointer: a drag under way ends here
    if (dialogTestMode()) {
        DialogAnswer a;
        // With no scripted answer left, a question counts as accepted, so a test needs to script
        // only the refusals.
        bool scripted = takeDialogAnswer(a);
        // only a question can be declined; the others have one button
        bool ok = kind != MsgKind::Question || !scripted || a.ok;
        recordDialog({DialogKind::MessageBox, title, text, kind, ok, ""});
        return ok;
    }
    QMessageBox box(parentOf(g.boxOwner));
    box.setWindowTitle(QString::fromUtf8(title));
    box.setTextFormat(Qt::PlainText);  // "<hill.ut1>" is a name, not a tag
    box.setText(QString::fromUtf8(text));
    // Holds for the whole application even when there is no parent; runIdleRound also pauses the
    // idle work while a modal widget is active.
    box.setWindowModality(Qt::ApplicationModal);
    switch (icon) {
    case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (kind == MsgKind::Question) {
        // The Cancel button also gives Escape and the window's close button a meaning: both make
        // exec() return something other than Ok, so the question is declined.
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Only a question can return false; the other kinds report true however the box was closed.
    return box.exec() == QMessageBox::Ok || kind != MsgKind::Question;
}

QString patternsOf(const std::string& pattern)
{
    QStringList out;
    for (const QString& p : QString::fromStdString(pattern).split(';', Qt::SkipEmptyParts)) {
        QString t = p.trimmed();
        // a run of "?" stands for a name part of up to that many characters, as in 8.3 names;
        // on Linux names are longer, so it matches any length
        t.replace(QRegularExpression("\\?{2,}"), "*");
        out << (t == "*.*" ? QString("*") : t);  // names without a dot are files too
    }
    return out.join(' ');
}

}  // namespace

void installMessageBoxes(TopWindow* owner)
{
    GuiContext& g = guiContext();
    g.boxOwner = owner;
    // The context pointer comes back as the first argument of guiMessageBox; it stays valid
    // because the GuiContext is never freed.
    setMessageHandler(guiMessageBox, &g);
}

void setMessageBoxOwner(TopWindow* owner) { guiContext().boxOwner = owner; }

std::string qtFilterText(const FileFilter& f)
{
    QString patterns = patternsOf(f.pattern);
    QString d = QString::fromStdString(f.description).trimmed();
    // Qt reads the patterns from the last parentheses; descriptions often show them already
    QString shown = QString::fromStdString(f.pattern);
    // "*.*" and ';' lists are excluded because Qt would take them literally from the parentheses.
    // "All files (*.*)" therefore becomes "All files (*.*) (*)", and Qt uses the last pair.
    if (d.endsWith("(" + shown + ")") && !shown.contains(';') && shown != "*.*") return d.toStdString();
    if (d.endsWith("(" + patterns + ")")) return d.toStdString();
    return (d + " (" + patterns + ")").toStdString();
}

bool chooseFile(const FileDialogRequest& r, std::string& chosen)
{
    loseMouseCapture();
    DialogKind kind = r.save ? DialogKind::SaveFile : DialogKind::OpenFile;
    if (dialogTestMode()) {
        DialogAnswer a;
        // The size must stay below the capacity to leave room for the terminating zero: with 260,
        // at most 259 bytes of UTF-8 pass.
        bool ok = takeDialogAnswer(a) && a.ok && !a.text.empty() && a.text.size() < r.capacity;
        if (ok && (r.flags & FileMustExist) && !QFileInfo::exists(QString::fromStdString(a.text))) ok = false;
        recordDialog({kind, r.title, r.initialName, MsgKind::Info, ok, ok ? a.text : ""});
        if (ok) chosen = a.text;
        return ok;
    }
    QFileDialog dialog(parentOf(r.owner), QString::fromStdString(r.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save || !(r.flags & FileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting by default, so the question has to be switched off when the flag
    // is absent.
    if (r.save && !(r.flags & OverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& f : r.filters) filters << QString::fromStdString(qtFilterText(f));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (r.filterIndex >= 0 && r.filterIndex < filters.size()) dialog.selectNameFilter(filters[r.filterIndex]);
    }
    if (!r.initialName.empty()) {
        QFileInfo info(QString::fromStdString(r.initialName));
        // A bare name leaves the dialog's directory alone. "maps/hill.ut1" opens in "maps" below
        // the current directory with "hill.ut1" filled in.
        if (info.isAbsolute() || r.initialName.find('/') != std::string::npos) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        QString name = dialog.selectedFiles().front();
        QFileInfo info(name);
        // A missing directory shows the same dialog again, while a name that is too long ends the
        // call with false and leaves `chosen` untouched.
        if ((r.flags & PathMustExist) && !info.absoluteDir().exists()) continue;
        std::string s = name.toStdString();
        if (s.size() >= r.capacity) return false;
        chosen = s;
        return true;
    }
}

bool chooseColour(TopWindow* owner, Colour& colour)
{
    GuiContext& g = guiContext();
    // exec() below runs a nested event loop, so a handler can call this again while the chooser is
    // up.
    if (g.colourOpen) return false;
    if (dialogTestMode()) {
        DialogAnswer a;
        bool ok = takeDialogAnswer(a) && a.ok;
        recordDialog({DialogKind::Colour, "", "", MsgKind::Info, ok, ""});
        if (ok) colour = a.colour & 0xffffff;
        return ok;
    }
    g.colourOpen = true;
    // Qt keeps one set of custom colours for all its choosers: ours are copied in before the
    // dialog and read back after it, even when it was cancelled.
    Colour* customColours = g.customColours;
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(colourR(customColours[i]), colourG(customColours[i]), colourB(customColours[i])));
    QColorDialog dialog(QColor(colourR(colour), colourG(colour), colourB(colour)), parentOf(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    bool ok = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i) {
        QColor c = QColorDialog::customColor(i);
        customColours[i] = rgb(c.red(), c.green(), c.blue());
    }
    if (ok) {
        QColor c = dialog.selectedColor();
        colour = rgb(c.red(), c.green(), c.blue());
    }
    g.colourOpen = false;
    return ok;
}

Colour customColour(int index) { return index >= 0 && index < 16 ? guiContext().customColours[index] : 0; }

void setCustomColour(int index, Colour c)
{
    // An index outside 0..15 is ignored, and the mask keeps the colour in 0x00RRGGBB form.
    if (index >= 0 && index < 16) guiContext().customColours[index] = c & 0xffffff;
}
