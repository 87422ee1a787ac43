// SPDX-License-Identifier: GPL-3.0-or-later
// Binary glTF out: 3-D tools take metres with y up; the model's offset moves the node, so the
// vertices keep their precision in single floats.
#include "convert/job_pair.h"
#include "convert/model_writers.h"
#include "painter_engine/painter_palette.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Builds a binary glTF scene in memory and writes it out through a temporary file. One buffer
// holds all vertex positions first, then one block of triangle indexes for each layer in use. Each
// layer becomes a primitive with its own material, and all primitives share the one position
// accessor. Vertices are stored relative to the model's offset, and the single node moves them
// back.
template <class T>
void append(std::vector<unsigned char>& bytes, const T* data, size_t count)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + count * sizeof(T));
}

}  // namespace

bool writeGlb(const TerrainModel& m, const std::string& path, std::string& error)
{
    double oe, on;
    modelOffset(m, oe, on);
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "terrain-convert";
    tinygltf::Buffer buffer;
    // positions: east, level, -north (glTF is right-handed with y up)
    std::vector<float> positions;
    positions.reserve(m.points.size() * 3);
    // The zeros stand only for a model without points; otherwise the first vertex replaces them.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < m.points.size(); ++i) {
        const PointRecord& p = m.points[i];
        // The offset is subtracted in double before narrowing to float. With an east offset of
        // 500000, a point at 500012.5 is stored as 12.5, where a float holds far finer steps than
        // at the full coordinate.
        float v[3] = {float(p.x - oe), float(p.z), float(-(p.y - on))};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 0 ? v[k] : std::min(lo[k], v[k]);
            hi[k] = i == 0 ? v[k] : std::max(hi[k], v[k]);
        }
        positions.insert(positions.end(), v, v + 3);
    }
    append(buffer.data, positions.data(), positions.size());
    // Frees the float copy, as the buffer now holds the same bytes.
    std::vector<float>().swap(positions);
    tinygltf::BufferView posView;
    posView.buffer = 0;
    posView.byteOffset = 0;
    posView.byteLength = buffer.data.size();
    posView.target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model.bufferViews.push_back(posView);
    tinygltf::Accessor posAccessor;
    posAccessor.bufferView = 0;
    posAccessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    posAccessor.count = m.points.size();
    posAccessor.type = TINYGLTF_TYPE_VEC3;
    // glTF requires bounds for positions. They are taken from the narrowed floats, so they match
    // the stored values exactly.
    posAccessor.minValues = {lo[0], lo[1], lo[2]};
    posAccessor.maxValues = {hi[0], hi[1], hi[2]};
    model.accessors.push_back(posAccessor);

    LayerPalette palette;
    selectColourScheme(palette);
    tinygltf::Mesh mesh;
    // one primitive per layer used, in the painter's colour of that layer
    std::vector<std::vector<uint32_t>> byLayer(256);
    // Indexes are gathered by layer first, since a primitive has only one material. The vertex
    // numbers stay those of the model, because the positions were written in the same order.
    for (const auto& t : m.triangles)
        if (triangleActive(t))
            for (int k = 0; k < 3; ++k) byLayer[t.layer].push_back(uint32_t(t.vertex[k]));
    for (int layer = 0; layer < 256; ++layer) {
        auto& indexes = byLayer[size_t(layer)];
        if (indexes.empty()) continue;
        while (buffer.data.size() % 4) buffer.data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding, because glTF wants 4-byte indexes to start at a multiple of 4.
        view.byteOffset = buffer.data.size();
        append(buffer.data, indexes.data(), indexes.size());
        // The length is what the append added: two triangles give 6 indexes, so 24 bytes.
        view.byteLength = buffer.data.size() - view.byteOffset;
        view.target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = int(model.bufferViews.size() - 1);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        accessor.count = indexes.size();
        accessor.type = TINYGLTF_TYPE_SCALAR;
        model.accessors.push_back(accessor);
        // Releases each layer's list once it is copied, so the two copies do not add up over all
        // layers.
        std::vector<uint32_t>().swap(indexes);

        Colour c = palette.layerColours[layer];
        tinygltf::Material material;
        material.name = "layer " + std::to_string(layer);
        // glTF colour factors run from 0 to 1, so a channel of 51 becomes 0.2.
        material.pbrMetallicRoughness.baseColorFactor = {colourR(c) / 255.0, colourG(c) / 255.0, colourB(c) / 255.0,
                                                         1.0};
        material.pbrMetallicRoughness.metallicFactor = 0;
        material.pbrMetallicRoughness.roughnessFactor = 1;
        // Keeps the surface visible from below, where viewers would otherwise cull the back faces.
        material.doubleSided = true;
        model.materials.push_back(material);

        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = 0;
        // The accessor and the material pushed last belong to this layer, so this must come after
        // both pushes.
        primitive.indices = int(model.accessors.size() - 1);
        primitive.material = int(model.materials.size() - 1);
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        mesh.primitives.push_back(primitive);
    }
    // The buffer is moved away here, so every append has to be done by now. The views refer to it
    // by index 0, not by address.
    model.buffers.push_back(std::move(buffer));
    mesh.name = "terrain";
    model.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    node.name = "terrain";
    // Undoes the shift of the vertices in the same axes: east on x, and north negated on z. Levels
    // were not shifted, so y stays 0.
    node.translation = {oe, 0.0, -on};
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream stream;
    tinygltf::TinyGLTF gltf;
    // The last two arguments turn pretty printing off and the binary form on.
    if (!gltf.WriteGltfSceneToStream(&model, stream, false, true)) {
        error = path + ": the glTF file could not be made";
        return false;
    }
    std::string bytes = stream.str();
    FileSetWriter w;
    int fd = beginFile(w, path);
    bool ok = fd >= 0 && writeBytes(w, fd, bytes.data(), bytes.size());
    // A failure to open, write or commit falls through to the same clean-up, with the message
    // taken from the writer.
    if (ok && commitFiles(w)) return true;
    error = w.error;
    abandonFiles(w);
    return false;
}
