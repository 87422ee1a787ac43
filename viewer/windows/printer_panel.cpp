// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/printer_panel.h"

#include <ctime>
#include <string>

#include "engine/store_access.h"
#include "lang/scenorw_controls.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/panels.h"
#include "platform/gui/printing.h"
#include "platform/gui/window.h"
#include "viewer/print_export.h"
#include "viewer/print_page.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Carries the print flags, export format and file names between the panel and the viewer state,
// and turns the perspective picture into a printed page or an image file. Button clicks arrive in
// printerPanelCommand. The boxes are read back by readPrinterPanel, but the two names change only
// through chooseName's dialog. Printing and exporting work with the viewer's own palette and view,
// so both mark the view as changed and have the window's picture drawn again.
enum PrinterId {
    CANCEL_TOO = 2207,
};
constexpr int kLogoTitle = 2301, kImageTitle = 2302;

const std::vector<FileFilter> kImageFilters = {
    {"BMP a files (*.bmp)", "*.bmp"},
    {"RAS a SUN raster files (*.ras)", "*.ras"},
    {"All files (*.*)", "????????.???"},
};

Panel* panel(ViewerState& v) { return viewerPanel(v, ViewerPanel::Printer); }

// The open or save dialog over one of the two names; the choice replaces it as chosen (file
// names are case-sensitive here, so lower-casing could name another file).
void chooseName(ViewerState& v, bool save, int titleId, std::string& name)
{
    // Boxes ticked since the last fill are taken in first; otherwise fillPrinterPanel at the end
    // would set them back to the old settings.
    readPrinterPanel(v);
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.save = save;
    r.title = moduleString(titleId);
    r.filters = kImageFilters;
    r.initialName = name;
    r.flags = HideReadOnly | PathMustExist | OverwritePrompt;
    std::string chosen;
    // A cancelled dialog leaves the name as it was.
    if (chooseFile(r, chosen)) name = chosen;
    fillPrinterPanel(v);
}

void storeNames(ViewerState& v, bool flight)
{
    writeTextSetting("UserLogo", v.job.logoFile.c_str());
    writeTextSetting("BMPfile", v.job.bitMapFile.c_str());
    if (flight) writeTextSetting("flightFileName", v.settings.flightFile.c_str());
}

// No shown flag to clear: panelFlag has none for this panel.
void hide(ViewerState& v)
{
    if (Panel* p = panel(v)) showPanel(p, false);
}

}  // namespace

void fillPrinterPanel(ViewerState& v)
{
    Panel* p = panel(v);
    if (!p) return;
    checkControl(p, PRINT_VIEWING_LOCATION, v.print.title);
    checkControl(p, PRINT_MAKER_LOGO, v.print.logo);
    checkControl(p, PRINT_USER_LOGO, v.print.userLogo);
    checkControl(p, PRINT_BMP_FORMAT, v.settings.bmpFormat);
    checkControl(p, PRINT_SUN_RASTER, v.settings.sunRaster);
    setControlText(p, PRINT_LOGO_NAME, v.job.logoFile);
    setControlText(p, PRINT_IMAGE_NAME, v.job.bitMapFile);
}

// The two names are not read from their controls, so text there is display only. Without a panel
// the settings stay as they are.
void readPrinterPanel(ViewerState& v)
{
    Panel* p = panel(v);
    if (!p) return;
    v.print.title = controlChecked(p, PRINT_VIEWING_LOCATION);
    v.print.logo = controlChecked(p, PRINT_MAKER_LOGO);
    v.print.userLogo = controlChecked(p, PRINT_USER_LOGO);
    v.settings.bmpFormat = controlChecked(p, PRINT_BMP_FORMAT);
    v.settings.sunRaster = controlChecked(p, PRINT_SUN_RASTER);
}

bool printPerspective(ViewerState& v)
{
    // Refused before the dialog opens: without triangles or a picture size there is nothing to
    // print.
    if (storeViewTriangleCount(v.store) < 1 || v.persp.clientWidth < 1 || v.persp.clientHeight < 1) return false;
    // A pending redraw is carried out first, so the page is made from the current view.
    if (v.redrawPending) redrawPerspectiveNow(v);
    BuildPalette(v.settings, v.palette);
    PrintJob* job = choosePrinter(v.mainWindow);
    bool printed = false;
    if (job) {
        std::string error;
        if (!startDocument(job, "Scenor Perspective", error)) {
            showError("StartDoc() failed (#%lu)", lastPrintError(job));
        } else {
            Surface page;
            int widthMm = 0, heightMm = 0;
            pageSizeMm(job, widthMm, heightMm);
            PerspectivePrint print{.store = v.store, .settings = v.settings, .view = v.view, .palette = v.palette};
            // Must run before the pointer and count are taken: print.furniture points into this
            // vector, which must not change until the page is drawn.
            syncFurnitureOptions(v);
            print.furniture = v.furnitureOptions.data();
            print.nFurniture = int(v.furnitureOptions.size());
            print.clientWidth = v.persp.clientWidth;
            print.clientHeight = v.persp.clientHeight;
            print.flags = v.print;
            print.previousTriangleFileName = v.job.previousTriangleFileName;
            print.triangleFileName = v.job.triangleFileName;
            print.makerLogoPath = programFilePath("ologo.bmp");
            print.userLogoPath = v.job.logoFile;
            print.when = time(nullptr);
            print.fontPixels = printerFontPixels(job);
            PrintedPicture placed;
            if (startPage(job, page)) {
                // The result of the drawing decides the return value; endPage still follows a
                // failed drawing, because the page was started.
                printed = drawPerspectivePage(page, widthMm, heightMm, print, placed);
                endPage(job, page);
            }
            // A page that was drawn does not count as printed when the document cannot be
            // finished.
            if (!endDocument(job)) printed = false;
        }
        // Reached for a refused document as well, so a job from choosePrinter is closed on either
        // path.
        closePrinter(job);
    }
    // Runs after a cancelled dialog too, so the window's picture is drawn afresh whatever happened
    // to the job.
    markViewChanged(v);
    BuildPalette(v.settings, v.palette);
    redrawPerspectiveNow(v);
    return printed;
}

bool exportFromPrinterPanel(ViewerState& v)
{
    markViewChanged(v);
    // Takes in the format boxes, which must be in the settings before the export uses them.
    readPrinterPanel(v);
    BuildPalette(v.settings, v.palette);
    // The result is only kept for the return value: the panel is hidden and the names are stored
    // after a failed export too.
    const bool ok = exportPerspective(v.persp, v.store, v.settings, v.view, v.palette, v.job.bitMapFile);
    if (v.mainWindow) invalidateWindow(v.mainWindow);
    hide(v);
    // The flight file name is stored only when longer than four characters: "a.xyz" with five is
    // stored, ".xyz" with four is not.
    storeNames(v, v.settings.flightFile.size() > 4);
    requestRedraw(v);
    writeJobParameterFile(v);
    return ok;
}

void printerPanelCommand(ViewerState& v, int id)
{
    switch (id) {
    case PRINT_CHOOSE_LOGO: chooseName(v, false, kLogoTitle, v.job.logoFile); break;
    case PRINT_CHOOSE_IMAGE: chooseName(v, true, kImageTitle, v.job.bitMapFile); break;
    case PRINT_PRINT:
        // Hiding keeps the controls alive, so the boxes can still be read on the next line.
        hide(v);
        readPrinterPanel(v);
        printPerspective(v);
        storeNames(v, true);
        resizePerspectiveNow(v);
        if (v.mainWindow) focusWindow(v.mainWindow);
        break;
    case PRINT_SAVE: exportFromPrinterPanel(v); break;
    case PRINT_APPLY:
        BuildPalette(v.settings, v.palette);
        // Read before filling; the other way round would overwrite the user's ticks with the old
        // settings.
        readPrinterPanel(v);
        fillPrinterPanel(v);
        storeNames(v, false);
        writeJobParameterFile(v);
        break;
    // Neither id reads the boxes or stores the names; the close box arrives here too, since
    // bindPrinterPanel turns IdCancel into 2217.
    case PRINT_CANCEL:
    case CANCEL_TOO:
        hide(v);
        BuildPalette(v.settings, v.palette);
        break;
    default: break;
    }
}
