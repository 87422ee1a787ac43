// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the viewer's parameter file reader: the bytes as the job's file, then the file written
// from what was read, read and written again. After one round every text is UTF-8, so the
// second and third writes must be identical, and every written file must read back.
#include "fuzz/fuzz_files.h"
#include "platform/core/messages.h"
#include "viewer/parameter_file.h"
#include "engine/viewer_messages.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void checkTable(const FurnitureTable& t)
{
    if (t.count < 0 || t.count > t.capacity || t.count > FURNITURE_MAX_OBJECTS) abort();
    if (size_t(t.capacity) > t.objects.size()) abort();
    for (const FurnitureObject& o : t.objects)
        if (o.name.size() >= FURNITURE_NAME_BYTES || o.terrainfile.size() >= FURNITURE_PATH_BYTES ||
            o.flightfile.size() >= FURNITURE_PATH_BYTES)
            abort();
}

}  // namespace

// the readers' messages read as the viewer's
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useViewerMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("fuzz_parameter");
    const std::string& dir = folder.path;
    setMessageEcho(false);
    std::string input = dir + "/input.uh1", output = dir + "/output.uh1";
    if (!writeFuzzInput(input, data, size)) return 0;

    ViewSettings settings;
    PanelFlags panels;
    PrintFlags print;
    FurnitureTable furniture;
    ParameterFileTarget t{settings, panels, print, furniture};
    if (!readParameterFile(input, dir + "/none", t)) return 0;
    checkTable(furniture);

    std::string written[2];
    for (std::string& text : written) {
        if (!writeParameterFile(output, t)) abort();
        text = parameterFileText(output, t, "", "");
        if (!readParameterFile(output, "", t)) abort();  // a file this program wrote always reads back
        checkTable(furniture);
    }
    if (parameterFileText(output, t, "", "") != written[1]) abort();
    return 0;
}
