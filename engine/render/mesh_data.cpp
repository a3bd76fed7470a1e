/*
 * Joins, colours and measures triangle meshes, and keeps finished ones in a list searched by name.
 * Parts are merged with Append and coloured with Paint, then MeshLibrary::Add stores the result
 * together with bounds measured at that moment.
 */
#include "engine/render/mesh_data.h"

#include <limits>

namespace engine {

void MeshData::Append(const MeshData& other, const Mat4& placement) {
    // Taken before any vertex is added, because the other mesh's indices count from its own start:
    // index 2 appended after 24 vertices becomes 26.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale, so the placement must
    // not flatten an axis.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement turns triangles inside out; flip their winding back.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (MeshVertex v : other.vertices) {
        v.position = Vec3(placement * Vec4(v.position, 1.0f));
        const Vec3 n = normalMatrix * v.normal;
        // A zero normal stays zero, since normalising it would give NaN.
        v.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : n;
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = other.indices[i] + base;
        const std::uint32_t b = other.indices[i + 1] + base;
        const std::uint32_t c = other.indices[i + 2] + base;
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
}

MeshData& MeshData::Paint(const Rgba& color, float tinted) {
    for (MeshVertex& v : vertices) {
        v.color = color;
        v.tinted = tinted;
    }
    return *this;
}

Bounds MeshData::ComputeBounds() const {
    if (vertices.empty()) return {};
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so that the first vertex sets both corners.
    Bounds b{Vec3(inf), Vec3(-inf)};
    for (const MeshVertex& v : vertices) b.Encapsulate(v.position);
    return b;
}

int MeshLibrary::Add(std::string name, MeshData data) {
    const int existing = IndexOf(name);
    if (existing >= 0) {
        Entry& e = meshes_[static_cast<std::size_t>(existing)];
        // Measured before the move empties `data`. Indices already handed out now mean the new
        // mesh.
        e.bounds = data.ComputeBounds();
        e.data = std::move(data);
        return existing;
    }
    const Bounds bounds = data.ComputeBounds();
    meshes_.push_back(Entry{std::move(name), std::move(data), bounds});
    return static_cast<int>(meshes_.size()) - 1;
}

int MeshLibrary::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < meshes_.size(); ++i)
        if (meshes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the vector, so adding a new name can leave it dangling.
const MeshData* MeshLibrary::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i >= 0 ? &meshes_[static_cast<std::size_t>(i)].data : nullptr;
}

}  // namespace engine
