#pragma once

#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Animator;
class Camera;
class MeshLibrary;
class Scene;
class Transform;
struct Mesh;

// Turns a scene into a DrawList: every active, enabled Renderer with a MeshFilter whose mesh the
// library knows (batched by mesh and by opaque or transparent material), soft shadows under the
// meshes that cast them, link lines, particle effects, and the widgets of every canvas in the
// order UiSystem hit-tests them (root canvases by sort order, then hierarchy order), so that what
// is drawn on top is what a finger touches. A widget with an Animator shows only for a moment
// after each trigger, popping in and fading out. Reuses its storage: building a frame of a scene
// whose contents did not grow allocates nothing.
class DrawListBuilder {
public:
    DrawListBuilder(const MeshLibrary& meshes, const SpriteAtlas& sprites);
    ~DrawListBuilder();

    // Texts are drawn only with a text source.
    void SetTextSource(TextSource* texts) { texts_ = texts; }
    // Widgets placed in the world rather than on a canvas (pop-ups over a tank): the objects
    // whose child widgets are drawn at the object's point on the screen, above the canvases.
    void SetWorldWidgetRoots(std::function<void(std::vector<const Transform*>&)> roots) {
        worldRoots_ = std::move(roots);
    }

    Rgba background{0.96f, 0.89f, 0.78f, 1.0f};
    Vec3 lightDirection{-0.35f, -1.0f, -0.45f};

    void Build(Scene& scene, const Camera& camera, DrawList& out, bool flat = false);

    // Of the last build: renderers visited, and those left out for having no known mesh.
    int RenderersVisited() const { return visited_; }
    int RenderersSkipped() const { return skipped_; }

    struct Roles;  // internal

private:
    int MeshIndex(const Mesh* mesh);
    void BuildMeshes(Scene& scene, DrawList& out);
    void BuildEffects(Scene& scene, const Camera& camera, DrawList& out);
    void BuildWidgets(Scene& scene, const Camera& camera, DrawList& out);
    void Widget(const Transform& node, const Mat4& parentWorld, const Rect& parentRect,
                bool hasParentWidget, float alpha, DrawList& out);
    void Sprite(const Mat4& world, const Rect& rect, std::string_view sprite, const Rgba& color,
                DrawList& out);
    void Sprite(const Mat4& world, const Rect& rect, const SpriteAtlas::Entry& entry,
                const Rgba& color, DrawList& out);
    // What a name without a picture draws: the white picture for "", else the atlas's fallback
    // (the name is logged once as a warning).
    const SpriteAtlas::Entry& MissingSprite(std::string_view name);
    void TextAt(const Mat4& world, const Rect& rect, std::string_view text, float size,
                const Rgba& color, DrawList& out);
    // The scale and alpha of a widget with an animator; false while it is hidden.
    bool AnimatorPose(const Animator& animator, float& scale, float& alpha);
    void Quad(const Mat4& world, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Rgba& color,
              float page, DrawList& out);

    const MeshLibrary& meshes_;
    const SpriteAtlas& sprites_;
    TextSource* texts_ = nullptr;
    std::function<void(std::vector<const Transform*>&)> worldRoots_;
    std::vector<std::pair<const Mesh*, int>> meshIndex_;
    struct Pending {
        std::uint32_t key;
        MeshInstance instance;
    };
    std::vector<Pending> pending_;
    std::vector<std::uint32_t> counts_;
    std::vector<const Transform*> rootScratch_;
    std::vector<std::string> missing_;  // names already logged as without a picture
    std::unique_ptr<Roles> roles_;
    struct AnimatorState {
        Ref<const Animator> animator;
        std::uint64_t triggers;
        double start;
    };
    std::vector<AnimatorState> animators_;
    std::optional<Rect> clip_;  // the masks' cut while their widgets are built
    double now_ = 0.0;
    bool flat_ = false;
    int visited_ = 0;
    int skipped_ = 0;
};

}  // namespace engine
