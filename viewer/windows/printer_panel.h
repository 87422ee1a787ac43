// SPDX-License-Identifier: GPL-3.0-or-later
// The Printer panel: the three print flags, the user title block and export file names, the
// export format; Print prints the perspective page through the print dialog, Save exports the
// picture as a BMP or Sun raster file.
#pragma once

struct ViewerState;

// Print and export settings into the panel's boxes and texts, and back.
void fillPrinterPanel(ViewerState& v);
void readPrinterPanel(ViewerState& v);
// The panel's buttons (2204, 2206, 2207, 2214, 2216, 2217, 2218).
void printerPanelCommand(ViewerState& v, int id);
// The perspective page through the print dialog (a printer, or a PDF file); false when nothing
// was printed (no picture, the dialog cancelled, the document refused with its message).
bool printPerspective(ViewerState& v);
// The Save button's export of the picture to bitMapFile.
bool exportFromPrinterPanel(ViewerState& v);
