#pragma once

#include "engine/render/draw_list.h"

#include <cstdint>
#include <vector>

namespace engine {

class MeshLibrary;
class SpriteAtlas;

// Draws DrawLists with OpenGL ES 3.0 (shaders in GLSL ES 3.00): one instanced call per batch, one
// call for all soft shadows, one for the unlit world triangles and one for every widget. Needs a
// current GL context for its whole life.
class GlRenderer {
public:
    // Uploads every mesh of the library and the sprite atlas. Throws std::runtime_error when a
    // shader does not compile.
    GlRenderer(const MeshLibrary& meshes, const SpriteAtlas& sprites);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The texture the text cache renders into (bound beside the sprite atlas for widgets).
    void SetTextTexture(unsigned texture) { textTexture_ = texture; }

    // Draws into the bound framebuffer, `width` × `height` pixels.
    void Submit(const DrawList& list, int width, int height);

    // Draw calls of the last Submit.
    int DrawCalls() const { return drawCalls_; }

private:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertices = 0;
        unsigned indices = 0;
        int indexCount = 0;
    };
    void UploadMesh(const struct MeshData& data, GpuMesh& out);
    void PointInstances(std::size_t first);
    void DrawShadows(const DrawList& list);
    void DrawEffects(const DrawList& list);
    void DrawWidgets(const DrawList& list);

    std::vector<GpuMesh> meshes_;
    GpuMesh shadowQuad_;
    unsigned meshProgram_ = 0;
    unsigned shadowProgram_ = 0;
    unsigned effectProgram_ = 0;
    unsigned widgetProgram_ = 0;
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned effectVao_ = 0;
    unsigned effectBuffer_ = 0;
    std::size_t effectCapacity_ = 0;
    unsigned widgetVao_ = 0;
    unsigned widgetBuffer_ = 0;
    std::size_t widgetCapacity_ = 0;
    unsigned spriteTexture_ = 0;
    unsigned textTexture_ = 0;
    int drawCalls_ = 0;
    // Uniform locations.
    int meshViewProj_ = -1, meshLight_ = -1, meshFlat_ = -1;
    int shadowViewProj_ = -1;
    int effectViewProj_ = -1;
    int widgetScale_ = -1, widgetSprites_ = -1, widgetTexts_ = -1;
};

}  // namespace engine
