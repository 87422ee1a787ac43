#include "viewer/batch_render.h"

#include "platform/core/messages.h"

int runRenderBatch(int, char**)
{
    messageBox(MsgKind::Error, "Scenor: Error", "--render is not available in this build");
    return 2;
}
