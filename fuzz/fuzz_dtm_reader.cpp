// SPDX-License-Identifier: GPL-3.0-or-later
// The DTM text model reader over arbitrary bytes. The bytes do not change between the two passes,
// so the second pass must never end the process: libFuzzer reports any exit as a finding.
// Seeds: fuzz/seeds/dtm.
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
    if (loadDtmModelBytes(store, {view}, "fuzz.dtm", data, size)) CheckReload(store, {view});
    clearRecordedMessages();
    return 0;
}
