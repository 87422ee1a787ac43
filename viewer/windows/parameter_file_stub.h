// The job's XML parameter file: panel flags, pens, palette, feature lines, colouring, print
// flags and furniture. A small stand-in until the parameter file module lands; same signatures.
#pragma once

#include <string>
#include <vector>

#include "model/view_settings.h"

struct PanelFlags {
    bool planShown = true, parametersShown = false, legendShown = false, furnitureShown = false,
         drivingShown = false, lightShown = false, layersShown = false, moveShown = false;
};
struct PrintFlags {
    bool title = true, logo = true, userLogo = true;
};
struct FurnitureObject {
    std::string name;
};
struct FurnitureTable {
    std::vector<FurnitureObject> objects;
    int count = 0;
    int capacity = 0;
};
struct ParameterFileTarget {
    ViewSettings& settings;
    PanelFlags& panels;
    PrintFlags& print;
    FurnitureTable& furniture;
};

// Reads the file, else the library's "scenor.uh"; false when neither could be read.
bool readParameterFile(const std::string& path, const std::string& libraryPath, ParameterFileTarget& t);
// Writes the whole file in place of any of that name; false when it could not be written.
bool writeParameterFile(const std::string& path, const ParameterFileTarget& t);
