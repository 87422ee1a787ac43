// SPDX-License-Identifier: GPL-3.0-or-later
// English texts of the viewer's numbered strings that the model code needs, for use until the
// language module serves them.
#pragma once

// Registers the table with addFallbackStrings; calling it again is harmless.
void installViewerFallbackStrings();
