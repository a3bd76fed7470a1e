#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <vector>

namespace engine {

// One drawn copy of a mesh: its placement and its material's colour and texture offset.
struct MeshInstance {
    Mat4 model{1.0f};
    Rgba color;
    Vec2 textureOffset{0.0f};
    Vec2 unused{0.0f};
};

// The instances of one mesh that draw together in one call.
struct MeshBatch {
    int mesh = -1;  // index in the MeshLibrary
    bool transparent = false;
    std::uint32_t first = 0;  // into DrawList::instances
    std::uint32_t count = 0;
};

// A corner of an unlit world triangle (link lines, particles).
struct ColorVertex {
    Vec3 position{0.0f};
    Rgba color;
};

// A corner of a widget triangle, in interface pixels (origin bottom-left, y up). `page` picks
// the texture: 0 the sprite atlas, 1 the text cache.
struct UiVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Rgba color;  // premultiplied by alpha
    float page = 0.0f;
};

// Everything one frame draws, built on the CPU without a graphics context, in drawing order:
// opaque batches, soft shadows, transparent batches, unlit world triangles, widgets.
struct DrawList {
    Mat4 viewProjection{1.0f};
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  // where the light travels to, in the world
    Vec2 interfaceSize{1.0f};                // the scene's screen, in interface pixels
    Rgba background;
    // A picking pass: unlit material colours, and only what fingers can touch (no shadows, lines,
    // particles, texts or widgets that let fingers through).
    bool flat = false;

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;     // opaque ones first
    std::vector<MeshInstance> shadows;  // placements of a unit disc on the surface below casters
    std::vector<ColorVertex> effects;   // triangles
    std::vector<UiVertex> widgets;      // triangles, in drawing order

    void Clear() {
        instances.clear();
        batches.clear();
        shadows.clear();
        effects.clear();
        widgets.clear();
    }
    // The draw calls the list takes: one per batch, one for all shadows, one for all effects and
    // one for all widgets (each only when there is something in it).
    int DrawCalls() const {
        return static_cast<int>(batches.size()) + (shadows.empty() ? 0 : 1) +
               (effects.empty() ? 0 : 1) + (widgets.empty() ? 0 : 1);
    }
};

// Where a rendered text lies in the text texture, and its size in interface pixels.
struct TextImage {
    Vec2 uvMin{0.0f};  // top-left, v down
    Vec2 uvMax{0.0f};
    Vec2 size{0.0f};
    bool valid = false;
};

// Renders texts for widgets, keeping what it rendered (a text cache behind a graphics context).
class TextSource {
public:
    virtual ~TextSource() = default;
    // `size` and the answer's size in interface pixels; `color` straight (not premultiplied).
    // `wrapWidth` > 0: the text is broken into centred lines no wider than that.
    virtual TextImage Text(std::string_view text, float size, const Rgba& color,
                           float wrapWidth = 0.0f) = 0;
};

}  // namespace engine
