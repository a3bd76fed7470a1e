#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

// Holds which mesh an object shows.
class MeshFilter : public Component {
public:
    const Mesh* GetMesh() const { return mesh_; }
    void SetMesh(const Mesh* mesh) { mesh_ = mesh; }

private:
    const Mesh* mesh_ = nullptr;
};

}  // namespace engine
