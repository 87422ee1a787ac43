// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/renumber.h"
#include "painter_fixture.h"

namespace {

// Checks the two layer renumbering tables entry by entry, then applies the forward one to a loaded
// model and takes it back with undo. The tables are not full inverses: 78 and 79 both go forward
// to 78.
TEST(Renumber, RenumberTables)
{
    struct Row {
        int in, forward, back;
    } rows[] = {
        {0, 0, 0},     {1, 41, 16},   {9, 7, 245},   {10, 10, 10}, {63, 63, 63}, {64, 64, 64},
        {78, 78, 78},  {79, 78, 80},  {80, 79, 81},  {94, 93, 96}, {243, 232, 254},
        {244, 244, 8}, {255, 255, 48},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(forwardRenumber[size_t(r.in)], r.forward);
        EXPECT_EQ(backRenumber[size_t(r.in)], r.back);
    }
}
TEST(Renumber, RenumberLayersIsOneUndoGroup)
{
    Mesh mesh = gridOf(3, 3, 10);
    mesh.triangles[0].layer = 79;
    mesh.triangles[1].layer = 80;
    mesh.triangles[2].layer = 30;  // unchanged by the table
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.palette.frozen[79] = true;  // renumbering is not painting: frozen layers follow too
    EXPECT_EQ(renumberLayers(L.e.model, L.e.tools, forwardRenumber), 2);  // layer 0 maps to itself
    EXPECT_EQ(L.layerOf(0), 78);
    // Each layer is looked up once, so 80 becomes 79 and does not go on to 78.
    EXPECT_EQ(L.layerOf(1), 79);
    EXPECT_EQ(L.layerOf(2), 30);
    EXPECT_TRUE(L.e.model.modified);
    // One call restores both triangles and empties the stack, so they share a group.
    EXPECT_TRUE(undo(L.e));
    EXPECT_EQ(L.layerOf(0), 79);
    EXPECT_EQ(L.layerOf(1), 80);
    EXPECT_TRUE(L.e.tools.undoStack.empty());
}

}  // namespace
