// The pointer information window's and the exports' call points. The window and the volume
// table export come with their own work; until then the command keeps the flag.
#include "painter/windows/painter_windows.h"

void createPointerInfo(PainterState&) {}
void destroyPointerInfo(PainterState&) {}
void togglePointerInfo(PainterState& p) { p.pointerInfoShown = !p.pointerInfoShown; }
void updatePointerInfo(PainterState&, int, int) {}
void writeVolumeTableText(PainterState&) {}
void openWrittenTable(PainterState&) {}
