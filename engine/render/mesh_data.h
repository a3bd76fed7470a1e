#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One corner of a model: where it is, which way it faces, its texture point and its own colour.
// `tinted` 1 multiplies the colour by the renderer's material colour; 0 keeps the vertex colour
// (a carrot's green leaves stay green whatever the carrot's material says); 2 tints and draws
// chevrons along v that scroll with the material's texture offset (a belt's surface).
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    Rgba color = Rgba::White();
    float tinted = 1.0f;
};

// The geometry behind a Mesh name, built in code at start-up.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    bool castsShadow = false;

    // Appends `other`, placed by `placement` (normals follow).
    void Append(const MeshData& other, const Mat4& placement = Mat4(1.0f));
    // The same colour and tint on every vertex.
    MeshData& Paint(const Rgba& color, float tinted = 1.0f);
    Bounds ComputeBounds() const;
};

// Meshes by name, in the order they were added; the index is stable.
class MeshLibrary {
public:
    // Replaces a mesh of the same name.
    int Add(std::string name, MeshData data);
    // -1 when there is no mesh of that name.
    int IndexOf(std::string_view name) const;
    const MeshData* Find(std::string_view name) const;
    const MeshData& At(int index) const { return meshes_.at(static_cast<std::size_t>(index)).data; }
    const std::string& NameAt(int index) const {
        return meshes_.at(static_cast<std::size_t>(index)).name;
    }
    // The mesh's bounds, worked out when it was added.
    const Bounds& BoundsAt(int index) const {
        return meshes_.at(static_cast<std::size_t>(index)).bounds;
    }
    int Count() const { return static_cast<int>(meshes_.size()); }

private:
    struct Entry {
        std::string name;
        MeshData data;
        Bounds bounds;
    };
    std::vector<Entry> meshes_;
};

}  // namespace engine
