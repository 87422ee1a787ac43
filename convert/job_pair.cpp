// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/job_pair.h"

#include "model/model_files.h"
#include "platform/core/file_map.h"
#include "platform/core/temp_file.h"
#include "platform/core/xml_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// Stores a terrain model as a points file and a triangle file, with optional files for its system
// and breaklines, and loads the pair back. Writing goes through a FileSetWriter: beginFile opens
// temporaries, writeBytes fills them, and commitFiles closes them all before renaming them in the
// order they were begun, while abandonFiles clears up after a failure. On disk three reserved
// records precede the points, so writeJobPair adds 3 to point numbers and readJobPair takes it off
// again.
std::string systemFileName(const std::string& trianglePath)
{
    size_t dot = trianglePath.find_last_of('.');
    size_t slash = trianglePath.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return trianglePath + ".prj";
    return trianglePath.substr(0, dot) + ".prj";
}

// Replaces the last letter but one, which fits names of the `.ut?` form; writeJobPair checks the
// name before it relies on this.
std::string breaklineFileName(const std::string& trianglePath)
{
    std::string name = trianglePath;
    if (name.size() >= 2) name[name.size() - 2] = 'b';
    return name;
}

int beginFile(FileSetWriter& w, const std::string& target)
{
    FileSetWriter::Entry e;
    e.target = target;
    if (!createFileBeside(target, e.temp, e.fd)) {
        w.error = target + ": " + strerror(errno);
        return -1;
    }
    // Recorded only once the temporary exists, so abandonFiles has nothing to do for a file that
    // could not be created. The position in the list decides when commitFiles renames it.
    w.entries.push_back(e);
    return e.fd;
}

// The system may take fewer bytes than asked, so it goes on from where the last call stopped. A
// call interrupted by a signal is repeated.
bool writeBytes(FileSetWriter& w, int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Finds the entry by its descriptor, so the message names the target and not the
            // temporary. A write of 0 bytes sets no errno and is reported as a full disk; going on
            // would loop for ever.
            for (const auto& e : w.entries)
                if (e.fd == fd) w.error = e.target + ": " + strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Can be called more than once: closed descriptors become -1 and removed names empty, so a second
// call does nothing. A file already renamed has an empty temporary name and stays in place.
void abandonFiles(FileSetWriter& w)
{
    for (auto& e : w.entries) {
        if (e.fd >= 0) close(e.fd);
        e.fd = -1;
        if (!e.temp.empty()) unlink(e.temp.c_str());
        e.temp.clear();
    }
}

bool commitFiles(FileSetWriter& w)
{
    // All files are closed before the first rename, because close may be the first to report a
    // failed write, and at this point no target has been touched.
    for (auto& e : w.entries) {
        int fd = e.fd;
        // Cleared before the result of close is known, so abandonFiles cannot close the same
        // number a second time.
        e.fd = -1;
        if (fd >= 0 && close(fd) != 0) {
            w.error = e.target + ": " + strerror(errno);
            abandonFiles(w);
            return false;
        }
    }
    for (auto& e : w.entries) {
        if (rename(e.temp.c_str(), e.target.c_str()) != 0) {
            w.error = e.target + ": " + strerror(errno);
            abandonFiles(w);
            return false;
        }
        // Marks the file as in place; a later failure then leaves it alone.
        e.temp.clear();
    }
    return true;
}

namespace {

// Records go out in blocks, so a model of millions of triangles needs no second copy.
template <class Record, class Make>
bool writeRecords(FileSetWriter& w, int fd, size_t count, Make make)
{
    std::vector<Record> block;
    block.reserve(65536);
    for (size_t i = 0; i < count; ++i) {
        block.push_back(make(i));
        // Writes when the block is full or the last record is in: 100000 records go out as 65536
        // and 34464. A count of 0 writes nothing and succeeds.
        if (block.size() == 65536 || i + 1 == count) {
            if (!writeBytes(w, fd, block.data(), block.size() * sizeof(Record))) return false;
            block.clear();
        }
    }
    return true;
}

}  // namespace

// Each step runs only while `ok` holds, so a failure anywhere falls through to the one clean-up
// near the end. No target changes before commitFiles.
bool writeJobPair(const TerrainModel& m, const std::string& trianglePath, std::string& error)
{
    if (!isTriangleFileName(fileNameOnly(trianglePath))) {
        error = trianglePath + ": not a triangle file name (NAME.ut1)";
        return false;
    }
    if (!fitsTriangleFile(m.points.size(), m.triangles.size())) {
        error = trianglePath + ": too many points or triangles for a triangle file";
        return false;
    }
    FileSetWriter w;
    int pointsFd = beginFile(w, pointsFileName(trianglePath));
    bool ok = pointsFd >= 0;
    // Three zero records fill the reserved places, which makes the model's point 0 record 3 of the
    // file.
    const PointRecord reserved{0, 0, 0};
    for (int i = 0; ok && i < 3; ++i) ok = writeBytes(w, pointsFd, &reserved, sizeof reserved);
    ok = ok && writeBytes(w, pointsFd, m.points.data(), m.points.size() * sizeof(PointRecord));
    if (ok && !m.crsWkt.empty()) {
        int prjFd = beginFile(w, systemFileName(trianglePath));
        std::string text = m.crsWkt + "\n";
        ok = prjFd >= 0 && writeBytes(w, prjFd, text.data(), text.size());
    }
    // the painter draws breaklines from segments of their own file beside the pair
    std::vector<BreaklineSegment> segments;
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k)
            if (t.edgeFlags[k] & EDGE_BREAKLINE) {
                // Edge k lies opposite corner k, between the other two. Points 5 and 9 of the
                // model become records 8 and 12.
                int32_t a = t.vertex[(k + 1) % 3] + 3, b = t.vertex[(k + 2) % 3] + 3;
                // Triangles turning the same way see a shared edge in opposite directions, so
                // keeping a < b writes it once. This relies on both of them carrying the flag. An
                // edge without a neighbour is met once, and so is kept in either direction.
                if (a < b) segments.push_back({a, b, 0});
                else if (t.neighbour[k] < 0) segments.push_back({b, a, 0});  // seen from one side only
            }
    if (ok && !segments.empty()) {
        int fd = beginFile(w, breaklineFileName(trianglePath));
        ok = fd >= 0 && writeBytes(w, fd, segments.data(), segments.size() * sizeof(BreaklineSegment));
    }
    int trianglesFd = ok ? beginFile(w, trianglePath) : -1;
    ok = ok && trianglesFd >= 0 &&
         writeRecords<TriangleRecord>(w, trianglesFd, m.triangles.size(), [&](size_t i) {
             // Shifts a copy, as the model belongs to the caller and stays 0-based.
             TriangleRecord t = m.triangles[i];
             for (int k = 0; k < 3; ++k) t.vertex[k] += 3;  // past the reserved records
             return t;
         });
    if (!ok || !commitFiles(w)) {
        error = w.error;
        abandonFiles(w);
        return false;
    }
    // a stale system of an earlier model must not describe this one
    if (m.crsWkt.empty()) unlink(systemFileName(trianglePath).c_str());
    if (segments.empty()) unlink(breaklineFileName(trianglePath).c_str());
    return true;
}

// Checks sizes before it allocates and every point number before the model is used. A failure
// before the copying leaves `m` as it was; a bad record found later empties its points and
// triangles.
bool readJobPair(const std::string& trianglePath, TerrainModel& m, std::string& error)
{
    std::string pointsPath = pointsFileName(trianglePath);
    FileMap pmap, tmap;
    if (!mapFileRead(pointsPath.c_str(), pmap)) {
        error = pointsPath + ": " + strerror(errno);
        return false;
    }
    size_t nPoints = pmap.size / sizeof(PointRecord);
    // Three reserved records and at least one real point. The division drops an incomplete record
    // at the end of the file.
    if (nPoints < 4) {
        unmapFile(pmap);
        error = pointsPath + ": Not enough points";
        return false;
    }
    if (!mapFileRead(trianglePath.c_str(), tmap)) {
        error = trianglePath + ": " + strerror(errno);
        unmapFile(pmap);
        return false;
    }
    size_t nTriangles = tmap.size / sizeof(TriangleRecord);
    bool ok = nTriangles >= 1 && fitsTriangleFile(nPoints, nTriangles);
    if (!ok) error = trianglePath + (nTriangles < 1 ? ": Not enough triangles" : ": too many triangles");
    if (ok) {
        m.points.resize(nPoints - 3);
        memcpy(m.points.data(), pmap.data + 3 * sizeof(PointRecord), m.points.size() * sizeof(PointRecord));
        m.triangles.resize(nTriangles);
        memcpy(m.triangles.data(), tmap.data, nTriangles * sizeof(TriangleRecord));
        for (size_t t = 0; ok && t < nTriangles; ++t)
            for (int k = 0; k < 3; ++k) {
                int32_t& v = m.triangles[t].vertex[k];
                // With 10 point records the numbers 3 to 9 are valid and become 0 to 6, matching
                // the 7 points kept. The message counts triangle records from 1.
                if (v < 3 || size_t(v) >= nPoints) {
                    char text[160];
                    snprintf(text, sizeof text, ": triangle record %zu names point %d, outside 3..%zu", t + 1, v,
                             nPoints - 1);
                    error = trianglePath + text;
                    ok = false;
                    break;
                }
                v -= 3;
            }
    }
    unmapFile(pmap);
    unmapFile(tmap);
    if (!ok) {
        m.points.clear();
        m.triangles.clear();
        return false;
    }
    // A pair without a system file is still a valid model, with an empty system. The loop below
    // removes the line end that writeJobPair adds.
    if (!readWholeFile(systemFileName(trianglePath), m.crsWkt)) m.crsWkt.clear();
    while (!m.crsWkt.empty() && (m.crsWkt.back() == '\n' || m.crsWkt.back() == '\r')) m.crsWkt.pop_back();
    return true;
}
