// SPDX-License-Identifier: GPL-3.0-or-later
// The surveyed-point, breakline and boundary text readers over arbitrary bytes. Seeds: fuzz/seeds/point_file.
#include "convert/point_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    SurveyPoints points;
    parsePointText("fuzz.csv", data, size, {}, points, error);
    std::vector<PointColumn> columns;
    if (parseColumnList("id,n,e,z,code", columns, error)) parsePointText("fuzz.csv", data, size, columns, points, error);
    std::vector<FeatureLine> lines;
    parseBreaklineText("fuzz.csv", data, size, lines, error);
    FeatureLine boundary;
    parseBoundaryText("fuzz.csv", data, size, boundary, error);
    return 0;
}
