// SPDX-License-Identifier: GPL-3.0-or-later
// Off-screen drawing surface: a 32-bit RGB raster that we own, with our own fill and line code
// (the hot path) and text through QPainter on the same memory. Used by both programs, the
// printer path and image export.
//   [x] solid and cross-hatched brushes, pens of width 1..4 and the null pen, exclusive-or
//   [x] polygons (up to 16 vertices), polylines, lines, rectangles, ellipses, text and extent
//   [x] read-back as 8-bit palette indices
//   [ ] a device palette: brushes and pens carry RGB; indices come only from readIndexed
//
// Coverage rule (like GDI): a polygon fills the pixels whose centres (x + 0.5, y + 0.5) lie
// inside it, even-odd for a self-crossing outline. Vertices are integers, so no centre lies on
// a vertex or a horizontal edge; a centre exactly on any other edge belongs to the polygon on
// the edge's right (top-left rule). So two polygons sharing an edge never paint a pixel twice
// and never leave a gap, whatever their winding, and the right and bottom boundary pixels
// belong to the neighbour: the square (1,1) (5,1) (5,4) (1,4) fills x 1..4, y 1..3. Edges
// are walked in exact integer arithmetic; coordinates anywhere in int range are clipped.
// An outline pen is drawn after the fill over the polygon's edges.
//
// Lines: a 1-pixel line covers Bresenham's walk from the start point up to but excluding the
// end point (the nearest pixel on each step of the major axis, halves rounded away from the
// start). A wider pen of width w stamps a w x w square, offsets -(w-1)/2 .. w/2, on each pixel
// of that walk; the union is drawn once, so exclusive-or shows the whole line.
//
// Exclusive-or mode: every pixel written becomes pixel ^ colour, so drawing the same shape
// twice restores the picture (text and fillSurface ignore the mode).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0x00RRGGBB
using Colour = uint32_t;
constexpr Colour rgb(int r, int g, int b) { return Colour((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }
constexpr int colourR(Colour c) { return int(c >> 16 & 255); }
constexpr int colourG(Colour c) { return int(c >> 8 & 255); }
constexpr int colourB(Colour c) { return int(c & 255); }

struct IPoint {
    int x, y;
};

// CrossHatch: both diagonals every 8 pixels ((x + y) or (x - y) a multiple of 8, fixed to the
// surface origin), only the lines painted
enum class BrushStyle : uint8_t { Null, Solid, CrossHatch };
struct Brush {
    BrushStyle style = BrushStyle::Null;
    Colour colour = 0;
};
inline Brush solidBrush(Colour c) { return {BrushStyle::Solid, c}; }
inline Brush hatchBrush(Colour c) { return {BrushStyle::CrossHatch, c}; }

struct Pen {
    int width = 0;  // 0: null pen (draws nothing); 1..4 pixels (wider pens, up to 64, work too)
    Colour colour = 0;
};
inline Pen solidPen(Colour c, int width = 1) { return {width, c}; }
constexpr Pen nullPen{};

enum class DrawMode : uint8_t { Copy, Xor };  // Xor: drawing the same thing twice restores the picture

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row-major, top row first; capacity kept when resized smaller
    DrawMode mode = DrawMode::Copy;
};

// Sizing and whole-surface operations
bool resizeSurface(Surface& s, int width, int height);  // false when the size is not positive or memory fails
void fillSurface(Surface& s, Colour c);
inline Colour pixelAt(const Surface& s, int x, int y) { return s.pixels[size_t(y) * s.width + x]; }

// Rows the calling thread's shapes may write: [top, bottom), all rows by default. Threads that
// draw the same shapes in the same order into one surface, each in its own band, give the
// picture of one pass pixel for pixel (the mode must not change meanwhile). Text and
// fillSurface ignore the band. setDrawingBand(0, INT_MAX) draws everywhere again.
void setDrawingBand(int top, int bottom);

// Shapes; every coordinate is clipped to the surface, any int is accepted (even far outside)
constexpr int kMaxPolygonVertices = 16;
// Even-odd fill; n outside 2..kMaxPolygonVertices draws nothing
void fillPolygon(Surface& s, const IPoint* pts, int n, const Brush& fill, const Pen& outline);
void drawPolyline(Surface& s, const IPoint* pts, int n, const Pen& pen);
void drawLine(Surface& s, int x0, int y0, int x1, int y1, const Pen& pen);
// Rectangle and ellipse in the box [left, right) x [top, bottom), as GDI's Rectangle/Ellipse:
// the outline is the closed polyline through the border pixels, the fill the inside of the
// outline; with the null pen the fill covers the whole box.
void drawRectangle(Surface& s, int left, int top, int right, int bottom, const Brush& fill, const Pen& outline);
void drawEllipse(Surface& s, int left, int top, int right, int bottom, const Brush& fill, const Pen& outline);
void setPixel(Surface& s, int x, int y, Colour c);

// Text in a sans font whose cell (top of its tallest letter to the bottom of its lowest, as the
// suite's sizes mean) is `pixelHeight`, top-left of its cell at (x, y); UTF-8; not antialiased,
// so every pixel is the text colour. The face has the widths of the suite's own sans. Needs a
// QGuiApplication; without one nothing is drawn and the extent is 0 x 0.
void drawText(Surface& s, int x, int y, const std::string& text, int pixelHeight, Colour c);
IPoint textExtent(const std::string& text, int pixelHeight);
// The installed face that stands for a font the layouts name ("MS Sans Serif", "Arial", ...):
// one with the same widths where a Debian font package has it, else the name itself.
std::string substituteFontFamilyName(const std::string& face);

// Read-back as 8-bit palette indices: an exact palette colour gives its index (the lowest when
// repeated), any other colour the nearest entry by squared RGB distance.
void readIndexed(const Surface& s, const Colour palette[256], std::vector<uint8_t>& out);
