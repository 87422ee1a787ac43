// SPDX-License-Identifier: GPL-3.0-or-later
// LandXML surfaces read as a stream, fed in pieces of any size.
#include "convert/landxml_reader.h"
#include "tests/convert/convert_test_util.h"

namespace {

// The point ids 10 to 40 differ from the points' positions 0 to 3, so a reader that took an id for
// an index would fail. The breakline's number list runs over a line end, and the second surface
// numbers its points from 1 again, so ids must be kept per surface.
const char* const TWO_SURFACES = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
 <CoordinateSystem epsgCode="25832"/>
 <Surfaces>
  <Surface name="existing">
   <Definition surfType="TIN">
    <Pnts>
     <P id="10">5000000 400000 10</P>
     <P id="20">5000000 400010 11</P>
     <P id="30">5000010 400010 12</P>
     <P id="40">5000010 400000 13.5</P>
    </Pnts>
    <Faces>
     <F>10 30 20</F>
     <F>10 40 30</F>
     <F i="1">20 30 40</F>
    </Faces>
    <Breaklines><Breakline brkType="standard"><PntList3D>5000000 400000 10
      5000010 400010 12</PntList3D></Breakline></Breaklines>
   </Definition>
  </Surface>
  <Surface name="design">
   <Definition surfType="TIN">
    <Pnts><P id="1">1 2 3</P><P id="2">1 3 3</P><P id="3">2 3 3</P></Pnts>
    <Faces><F>1 2 3</F></Faces>
   </Definition>
  </Surface>
 </Surfaces>
</LandXML>
)";

// Cuts the text into pieces of the given size, the last one shorter if need be. A refused piece
// ends the feeding, but endLandXml is still called: it is the call that fills the surface and the
// error text.
bool readInPieces(const std::string& text, size_t piece, const std::string& wanted, LandXmlSurface& s,
                  std::string& error)
{
    LandXmlReader* r = beginLandXml("s.xml", wanted);
    for (size_t at = 0; at < text.size(); at += piece)
        if (!feedLandXml(r, reinterpret_cast<const uint8_t*>(text.data()) + at, std::min(piece, text.size() - at)))
            break;
    std::vector<std::string> names;
    return endLandXml(r, s, names, error);
}

TEST(LandXml, SurfacePointsFacesAndBreaklinesWhateverThePieces)
{
    // One byte at a time splits every tag and number, seven splits them at shifting places, and 1
    // << 20 is longer than the text, so it goes in as a single piece.
    for (size_t piece : {size_t(1), size_t(7), size_t(1) << 20}) {
        LandXmlSurface s;
        std::string error;
        // With two surfaces in the file and no name asked for, the first one is taken.
        ASSERT_TRUE(readInPieces(TWO_SURFACES, piece, "", s, error)) << error;
        EXPECT_EQ(s.name, "existing");
        ASSERT_EQ(s.points.size(), 4u);
        EXPECT_DOUBLE_EQ(s.points[3].x, 400000);  // north east level in the file
        EXPECT_DOUBLE_EQ(s.points[3].y, 5000010);
        EXPECT_DOUBLE_EQ(s.points[3].z, 13.5);
        ASSERT_EQ(s.faces.size(), 2u);
        // Faces are stored as point positions: ids 10 30 20 become 0, 2, 1.
        EXPECT_EQ(s.faces[0], (std::array<int32_t, 3>{0, 2, 1}));
        // The face with i="1" is counted here and kept out of the list, so three F elements give
        // two faces.
        EXPECT_EQ(s.invisibleFaces, 1);
        ASSERT_EQ(s.breaklines.size(), 1u);
        EXPECT_DOUBLE_EQ(s.breaklines[0][1].z, 12);
        EXPECT_EQ(s.epsgCode, 25832);
    }
    LandXmlSurface s;
    std::string error;
    ASSERT_TRUE(readInPieces(TWO_SURFACES, 5, "design", s, error)) << error;
    EXPECT_EQ(s.points.size(), 3u);
    // The refusal lists both names, so the reader has to go through the whole file before it can
    // give up on "final".
    EXPECT_FALSE(readInPieces(TWO_SURFACES, 5, "final", s, error));
    EXPECT_EQ(error, "s.xml: no surface named \"final\" (the file has \"existing\", \"design\")");
}

TEST(LandXml, RefusalsNameTheLine)
{
    struct Case {
        std::string text, message;
    } cases[] = {
        {"<LandXML><Surfaces><Surface name=\"a\"><Definition surfType=\"TIN\"><Pnts>\n<P id=\"1\">0 0 0</P>\n"
         "<P id=\"2\">0 1 0</P>\n<P id=\"3\">1 1 0</P></Pnts><Faces>\n<F>1 2 7</F>\n</Faces></Definition></Surface>"
         "</Surfaces></LandXML>",
         "s.xml: line 5: face names point 7, which the surface does not have"},
        {"<LandXML><Surfaces><Surface name=\"a\"><Definition surfType=\"TIN\"><Pnts>\n<P id=\"1\">0 0 nan</P>",
         "s.xml: line 2: point 1 is not three numbers (north east level)"},
        {"<LandXML><Surfaces><Surface name=\"a\">\n<Pnts><P id=\"1\">0 0 0</P><P id=\"1\">1 1 1</P></Pnts>"
         "<Faces><F>1 1 1</F></Faces></Surface></Surfaces></LandXML>",
         "s.xml: point id 1 appears twice"},
        {"<LandXML><Surfaces>\n<Surface name=\"a\"></Surfaces>", "s.xml: line 2: mismatched tag"},
        {"<LandXML><Surfaces><Surface name=\"a\"><Definition surfType=\"grid\"></Definition></Surface></Surfaces></LandXML>",
         "s.xml: no TIN surface in the file"},
    };
    // Pieces of three bytes split the tags and numbers of these texts too, so the line count has
    // to carry over from piece to piece.
    for (const auto& c : cases) {
        LandXmlSurface s;
        std::string error;
        EXPECT_FALSE(readInPieces(c.text, 3, "", s, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(LandXml, ConvertedSurfaceLeavesInvisibleFacesOutAndFlagsBreaklines)
{
    TempDir dir;
    dir.write("s.xml", TWO_SURFACES);
    RunResult r = convert(dir, {"s.xml", "land.ut1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 invisible face left out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("took \"existing\""), std::string::npos) << r.err;
    TerrainModel m = readModel(dir.file("land.ut1"));
    ASSERT_EQ(m.triangles.size(), 2u);
    EXPECT_EQ(topologyFault(m), "");  // the file's clockwise face was turned
    // Each triangle keeps its own flags for its three edges, so an edge shared by two triangles is
    // counted twice.
    int flagged = 0;
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k) flagged += (t.edgeFlags[k] & EDGE_BREAKLINE) != 0;
    EXPECT_EQ(flagged, 2);  // the diagonal, seen from both sides
    EXPECT_NE(convert(dir, {"--info", "land.ut1"}).out.find("EPSG:25832"), std::string::npos);
    // Naming the second surface gives its single triangle, not the two of the first.
    ASSERT_EQ(convert(dir, {"s.xml", "desn.ut1", "--surface", "design"}).status, 0);
    EXPECT_EQ(readModel(dir.file("desn.ut1")).triangles.size(), 1u);
}

}  // namespace
