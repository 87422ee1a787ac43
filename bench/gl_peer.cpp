// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/gl_peer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/store_access.h"

namespace {

// Draws the viewer's current picture a second time with OpenGL on an off-screen software
// rasteriser, to time it and compare it pixel by pixel with the viewer's own surface. RunGlPeer
// forks; the child turns the model into coloured vertices, sets up a context, picks the face
// culling, times the frames and writes one fixed-size Reply into a pipe. The parent reads that
// Reply, reaps the child and copies it into the result. The GL entry points can only be fetched
// once the context is current, and an empty error text in the Reply means success.
struct Vertex {
    float x, y, z;
    uint8_t rgba[4];
};
// Three 4-byte floats and four colour bytes, so rgba sits at offset 12 and the array can go to the
// GL buffer as it stands.
static_assert(sizeof(Vertex) == 16);

// What the child hands back through the pipe: plain bytes.
struct Reply {
    double msPerFrame;
    double samePixels;
    char error[200];
};

// The GL calls, taken from the off-screen library itself: another GL library the program links
// (the window toolkit's) would otherwise answer the plain names without a context.
struct Gl {
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*Enable)(GLenum);
    void (*DepthFunc)(GLenum);
    void (*ShadeModel)(GLenum);
    void (*MatrixMode)(GLenum);
    void (*LoadMatrixd)(const GLdouble*);
    void (*GenBuffers)(GLsizei, GLuint*);
    void (*BindBuffer)(GLenum, GLuint);
    void (*BufferData)(GLenum, GLsizeiptr, const void*, GLenum);
    void (*DeleteBuffers)(GLsizei, const GLuint*);
    void (*EnableClientState)(GLenum);
    void (*VertexPointer)(GLint, GLenum, GLsizei, const void*);
    void (*ColorPointer)(GLint, GLenum, GLsizei, const void*);
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Clear)(GLbitfield);
    void (*DrawArrays)(GLenum, GLint, GLsizei);
    void (*Finish)();
    void (*CullFace)(GLenum);
};

// F is deduced from the field, so the untyped address gets the signature declared in Gl; nothing
// checks that the name matches it.
template <typename F>
bool take(F& f, const char* name)
{
    f = reinterpret_cast<F>(OSMesaGetProcAddress(name));
    return f != nullptr;
}

// Stops at the first missing call and leaves the later fields unset, so g must not be used after
// false.
bool loadGl(Gl& g)
{
    return take(g.Viewport, "glViewport") && take(g.Enable, "glEnable") && take(g.DepthFunc, "glDepthFunc") &&
           take(g.ShadeModel, "glShadeModel") && take(g.MatrixMode, "glMatrixMode") &&
           take(g.LoadMatrixd, "glLoadMatrixd") && take(g.GenBuffers, "glGenBuffers") &&
           take(g.BindBuffer, "glBindBuffer") && take(g.BufferData, "glBufferData") &&
           take(g.DeleteBuffers, "glDeleteBuffers") && take(g.EnableClientState, "glEnableClientState") &&
           take(g.VertexPointer, "glVertexPointer") && take(g.ColorPointer, "glColorPointer") &&
           take(g.ClearColor, "glClearColor") && take(g.Clear, "glClear") && take(g.DrawArrays, "glDrawArrays") &&
           take(g.Finish, "glFinish") && take(g.CullFace, "glCullFace");
}

void fail(Reply& r, const char* what) { std::snprintf(r.error, sizeof r.error, "%s", what); }

// The model's view triangles, three vertices each in its palette colour: the flat colour of a
// triangle needs vertices of its own. Also the farthest view-frame z of any corner.
std::vector<Vertex> vertices(const ModelStore& store, const Palette& pal, const ViewState& view, double& farthest)
{
    std::vector<Vertex> out;
    const int32_t n = storeViewTriangleCount(store);
    const ViewTriangle* vt = storeViewTriangles(store);
    // Widened before the multiplication, so three times the count is not computed in 32 bits.
    out.reserve(size_t(n) * 3);
    // Starts at the screen plane, z = 1, so corners behind the eye never pull the far limit below
    // it.
    farthest = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (vt[i].isFurniture) continue;
        Vec3 c[3];
        if (!storeCorners(store, vt[i], c)) continue;
        const Colour col = pal.entry[vt[i].colour];
        for (const Vec3& p : c) {
            out.push_back({float(p.x), float(p.y), float(p.z),
                           {uint8_t(colourR(col)), uint8_t(colourG(col)), uint8_t(colourB(col)), 255}});
            farthest = std::max(farthest, TransformPoint(p, view.viewMatrix).z);
        }
    }
    return out;
}

// Only the buffer's pixels are masked to 24 bits here, so background must arrive without its top
// byte. A triangle in the background colour counts as not drawn.
long drawnPixels(const std::vector<uint32_t>& buf, uint32_t background)
{
    return long(std::count_if(buf.begin(), buf.end(), [&](uint32_t p) { return (p & 0xFFFFFF) != background; }));
}

Reply drawInChild(const ModelStore& store, const Palette& pal, const ViewState& view, const Surface& ours, int frames)
{
    Reply r{};
    const int w = ours.width, h = ours.height;
    double farthest = 1;
    std::vector<Vertex> verts = vertices(store, pal, view, farthest);
    if (verts.empty() || w < 1 || h < 1) {
        fail(r, "nothing to draw");
        return r;
    }
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!ctx) {
        fail(r, "no off-screen GL context");
        return r;
    }
    // GL renders straight into this memory, so each return below destroys the context before the
    // buffer goes out of scope.
    std::vector<uint32_t> buf(size_t(w) * size_t(h));
    if (!OSMesaMakeCurrent(ctx, buf.data(), GL_UNSIGNED_BYTE, w, h)) {
        fail(r, "the GL context takes no picture");
        OSMesaDestroyContext(ctx);
        return r;
    }
    Gl gl;
    if (!loadGl(gl)) {
        fail(r, "the GL library lacks a call");
        OSMesaDestroyContext(ctx);
        return r;
    }
    gl.Viewport(0, 0, w, h);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.ShadeModel(GL_FLAT);
    // view frame to clip space: x and y over z as the viewer projects, depth from the screen
    // plane (z = 1) to the farthest ground (a far limit beyond it only wastes depth bits)
    const double f = std::min(view.zFar, farthest * 1.001 + 1), a = (f + 1) / (f - 1), b = -2 * f / (f - 1);
    // Column-major: clip w becomes view z, and depth is a*z + b. With f = 101, a = 1.02 and b =
    // -2.02: z = 1 gives -1/1 = -1, and z = 101 gives 101/101 = 1, the two ends of GL's depth
    // range.
    const double proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
    const Mat43& m = view.viewMatrix;
    // Also column-major: R0, R1 and R2 are the images of the model's x, y and z axes, and T is the
    // translation.
    const double model[16] = {m.R0.x, m.R0.y, m.R0.z, 0, m.R1.x, m.R1.y, m.R1.z, 0,
                              m.R2.x, m.R2.y, m.R2.z, 0, m.T.x,  m.T.y,  m.T.z,  1};
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixd(proj);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixd(model);
    GLuint vbo = 0;
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    // With a buffer bound to GL_ARRAY_BUFFER the pointer is a byte offset into it, so the binding
    // above has to come first.
    gl.VertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    const uint32_t bg = pal.entry[BACKGROUND_INDEX] & 0xFFFFFF;
    gl.ClearColor(colourR(bg) / 255.0f, colourG(bg) / 255.0f, colourB(bg) / 255.0f, 1);
    const GLsizei count = GLsizei(verts.size());
    auto frame = [&] {
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.DrawArrays(GL_TRIANGLES, 0, count);
        // Waits until the drawing is done; otherwise the clock would stop early and the pixel
        // counts would read an unfinished buffer.
        gl.Finish();
    };
    // the back faces are the ones the viewer leaves out; which winding they have on screen
    // depends on the view frame's handedness, so keep the culling that draws more
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    frame();
    const long backCulled = drawnPixels(buf, bg);
    gl.CullFace(GL_FRONT);
    frame();
    // Front culling is still set from the trial above, so only the other outcome needs a call.
    // With 600000 pixels under back culling and 400000 under front, back culling returns; a tie
    // keeps front.
    if (drawnPixels(buf, bg) < backCulled) gl.CullFace(GL_BACK);
    frame();  // warm
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) frame();
    // The divisor is at least 1, so zero frames do not divide by zero.
    r.msPerFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                   std::max(frames, 1);
    // the GL picture's first row is the bottom one
    long same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            same += (buf[size_t(h - 1 - y) * w + x] & 0xFFFFFF) == (pixelAt(ours, x, y) & 0xFFFFFF);
    // A share from 0 to 1, background pixels included.
    r.samePixels = double(same) / (double(w) * h);
    gl.DeleteBuffers(1, &vbo);
    OSMesaDestroyContext(ctx);
    return r;
}

}  // namespace

// The child inherits the model, palette, view and surface through fork, so only the answer has to
// cross the pipe. Any failure comes back in error, with the figures then not to be used.
GlPeerResult RunGlPeer(const ModelStore& store, const Palette& pal, const ViewState& view, const Surface& ours,
                       int threads, int frames)
{
    GlPeerResult out;
    int fds[2];
    if (pipe(fds) != 0) {
        out.error = "no pipe";
        return out;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        out.error = "no child process";
        return out;
    }
    if (pid == 0) {
        close(fds[0]);
        // Set in the child alone and before any context exists, because Mesa's llvmpipe reads it
        // when it starts; the parent's environment stays as it was. A count of 0 becomes 1.
        setenv("LP_NUM_THREADS", std::to_string(std::max(threads, 1)).c_str(), 1);
        const Reply r = drawInChild(store, pal, view, ours, frames);
        const char* p = reinterpret_cast<const char*>(&r);
        // write may take fewer bytes than asked, so the loop carries on from where it stopped.
        for (size_t left = sizeof r; left > 0;) {
            const ssize_t k = write(fds[1], p, left);
            if (k <= 0) break;
            p += k;
            left -= size_t(k);
        }
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent, or flushing its copied stdio buffers.
        _exit(0);
    }
    // The parent's copy of the write end must be closed before reading, or a child that dies early
    // would never produce end of file and read would block.
    close(fds[1]);
    Reply r{};
    size_t got = 0;
    char* p = reinterpret_cast<char*>(&r);
    while (got < sizeof r) {
        const ssize_t k = read(fds[0], p + got, sizeof r - got);
        if (k <= 0) break;
        got += size_t(k);
    }
    close(fds[0]);
    int status = 0;
    // Reaps the child so no zombie remains; the exit status is not consulted, the byte count below
    // decides.
    waitpid(pid, &status, 0);
    if (got != sizeof r) {
        out.error = "the GL child gave no answer";
        return out;
    }
    r.error[sizeof r.error - 1] = 0;
    out.error = r.error;
    out.msPerFrame = r.msPerFrame;
    out.samePixels = r.samePixels;
    return out;
}
