// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's words for what the model readers and the store report: the English texts of the
// numbered strings they use (until the language module serves them) and the messages.
#pragma once

#include "model/model_files.h"
#include "model/model_store.h"

// Registers the table with addFallbackStrings; calling it again is harmless.
void installViewerFallbackStrings();
// Shows the reader's error as the viewer words it. A DTM second-pass error (the file changed
// while it was read) ends the process with status 1 after its message.
void showModelError(const ModelError& error);
// Shows "scenor: VAlloc NAME: Out of memory" for the array that failed; nothing for NoRoom.
void showStoreFault(StoreFault fault);
// Shows "scenor: VAlloc sortItems: Out of memory": a view found no room for its depth sort.
void showNoRoomForView();
