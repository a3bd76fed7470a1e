#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class RenderWorld;

// Draws the object's mesh with its own material instance. Switched on and off with SetEnabled;
// changing the material here never changes another renderer's.
class Renderer : public Component {
public:
    ~Renderer() override;

    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }
    void SetMaterial(const Material& material) { material_ = material; }

    Rgba Color() const { return material_.color; }
    void SetColor(const Rgba& color) { material_.color = color; }
    Vec2 TextureOffset() const { return material_.textureOffset; }
    void SetTextureOffset(const Vec2& offset) { material_.textureOffset = offset; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RenderWorld;
    Material material_;
    RenderWorld* world_ = nullptr;
};

}  // namespace engine
