// SPDX-License-Identifier: GPL-3.0-or-later
// The CM text model reader over arbitrary bytes. Seeds: fuzz/seeds/cm.
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "engine/viewer_messages.h"

// the readers' messages read as the viewer's
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useViewerMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setMessageEcho(false);
    ModelStore store;
    ViewSettings view;
    if (loadCmModelBytes(store, {view}, "fuzz.cm1", data, size)) CheckReload(store, {view});
    clearRecordedMessages();
    return 0;
}
