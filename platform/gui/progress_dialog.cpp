// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/progress_dialog.h"

#include "platform/gui/gui_private.h"
#include "platform/gui/test_mode.h"

#include <QApplication>
#include <QProgressDialog>

#include <cmath>
#include <cstdio>

// Shows the share of work done in a window-modal QProgressDialog that counts in thousandths. The
// work stays with the caller, which calls stepProgressDialog between its steps; that call also
// runs pending events, without which neither a repaint nor a click on Cancel would get through.
struct ProgressDialog {
    QProgressDialog* dialog = nullptr;
    std::string title;
};

ProgressDialog* openProgressDialog(TopWindow* owner, const std::string& title, const std::string& text)
{
    auto* d = new ProgressDialog;
    d->title = title;
    QWidget* parent = isLiveWindow(owner) ? static_cast<QWidget*>(owner->frame) : nullptr;
    d->dialog = new QProgressDialog(QString::fromStdString(text), QObject::tr("Cancel"), 0, 1000, parent);
    d->dialog->setWindowTitle(QString::fromStdString(title));
    d->dialog->setWindowModality(Qt::WindowModal);
    d->dialog->setMinimumDuration(300);  // quick work shows no dialog at all
    // Otherwise Qt would reset and hide the dialog on reaching 1000, while the caller may still
    // have steps to do.
    d->dialog->setAutoClose(false);
    d->dialog->setAutoReset(false);
    d->dialog->setValue(0);
    if (dialogTestMode()) fprintf(stderr, "dialog Progress: %s: %s\n", title.c_str(), text.c_str());
    return d;
}

bool stepProgressDialog(ProgressDialog* d, double fraction, const std::string& text)
{
    if (!d || !d->dialog) return true;
    if (!text.empty()) d->dialog->setLabelText(QString::fromStdString(text));
    // Shares outside 0..1 are clamped; 0.4567 becomes 457.
    d->dialog->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !d->dialog->wasCanceled();
}

void closeProgressDialog(ProgressDialog* d)
{
    if (!d) return;
    delete d->dialog;
    delete d;
}
