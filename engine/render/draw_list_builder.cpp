/*
 * Turns a scene into a DrawList on the CPU: batches of mesh instances with soft shadows,
 * camera-facing triangles for lines and particles, and screen-space triangles for widgets. Build
 * stores the frame's time and the flat switch in members, then runs the mesh, effect and widget
 * passes in that order. Widget walks the interface tree recursively and carries matrix, rectangle
 * and alpha down as arguments, while the active mask sits in clip_. Images, sliders and texts all
 * end in Quad, which applies that mask and appends two triangles. Role, mesh index and animator
 * records outlive a frame; the counting buffers are refilled by each mesh pass.
 */
#include "engine/render/draw_list_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {
namespace {
// What the widget walk needs to know about a component, so that it can switch on a value and
// static_cast instead of testing types again.
enum class Role : unsigned char { None, Rect, Image, Text, Slider, Group, Canvas, Animator, Mask };

// The first match wins, so a class derived from one of these gets its base's role. Widget's
// static_casts rely on that. Anything else is None and is ignored by the walk.
Role RoleOf(const Component* c) {
    if (dynamic_cast<const RectTransform*>(c) != nullptr) return Role::Rect;
    if (dynamic_cast<const Image*>(c) != nullptr) return Role::Image;
    if (dynamic_cast<const TextLabel*>(c) != nullptr) return Role::Text;
    if (dynamic_cast<const Slider*>(c) != nullptr) return Role::Slider;
    if (dynamic_cast<const CanvasGroup*>(c) != nullptr) return Role::Group;
    if (dynamic_cast<const Canvas*>(c) != nullptr) return Role::Canvas;
    if (dynamic_cast<const Animator*>(c) != nullptr) return Role::Animator;
    if (dynamic_cast<const RectMask*>(c) != nullptr) return Role::Mask;
    return Role::None;
}

// Scales the colour by its final alpha, the form UiVertex carries. Red at alpha 0.5 under a group
// alpha of 0.5 becomes (0.25, 0, 0, 0.25).
Rgba Premultiplied(const Rgba& c, float alpha) {
    const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, a};
}

// A cheap, repeatable pseudo-random value in 0..1 for particle i of an effect.
float Hash01(std::uint32_t i, std::uint32_t salt) {
    // `salt` gives one particle several independent values: BuildEffects uses 1 for its angle and
    // 2 for its speed. Unsigned arithmetic wraps by definition, so a particle gets the same values
    // in every frame.
    std::uint32_t x = i * 0x9E3779B1u ^ (salt * 0x85EBCA77u + 0x27d4eb2fu);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The low 24 bits fit a float exactly, so both 0 and 1 can come out.
    return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Stands in for a white start colour. BuildEffects picks an entry with `u % 5`, so that number
// must follow the length of this table.
constexpr Rgba kConfetti[] = {{1.0f, 0.35f, 0.35f},
                              {1.0f, 0.8f, 0.2f},
                              {0.3f, 0.75f, 1.0f},
                              {0.45f, 0.9f, 0.4f},
                              {0.85f, 0.45f, 1.0f}};
}  // namespace

// The role of each component class, worked out once per class (dynamic_cast on every widget
// component every frame would dominate building the widgets).
struct DrawListBuilder::Roles {
    // A plain list searched from the front; it holds one entry per class met, not per component.
    std::vector<std::pair<const std::type_info*, Role>> roles;
    Role Of(const Component* c) {
        // typeid on the dereferenced pointer gives the object's dynamic class, so `c` must not be
        // null. Type records are compared by address; should one class have two, it merely gets
        // two entries with the same role.
        const std::type_info* type = &typeid(*c);
        for (const auto& [t, r] : roles)
            if (t == type) return r;
        const Role r = RoleOf(c);
        roles.emplace_back(type, r);
        return r;
    }
};

// The reserved sizes are only starting room; the lists grow past them when needed.
DrawListBuilder::DrawListBuilder(const MeshLibrary& meshes, const SpriteAtlas& sprites)
    : meshes_(meshes), sprites_(sprites), roles_(std::make_unique<Roles>()) {
    roles_->roles.reserve(64);
    meshIndex_.reserve(64);
    rootScratch_.reserve(16);
}

// Defined here, where Roles is a complete type, because the unique_ptr has to delete it.
DrawListBuilder::~DrawListBuilder() = default;

// Looks a mesh up by name once and then by address. A result below 0 is remembered too, so a mesh
// the library does not have costs one name search, and a name changed later is not noticed.
int DrawListBuilder::MeshIndex(const Mesh* mesh) {
    for (const auto& [m, index] : meshIndex_)
        if (m == mesh) return index;
    const int index = meshes_.IndexOf(mesh->name);
    meshIndex_.emplace_back(mesh, index);
    return index;
}

// Refills `out` from scratch. The members set here (flat_, now_) are read deep inside the widget
// walk, so they must be in place before the passes start. Animator records survive between calls,
// because a pose depends on when its trigger was first noticed.
void DrawListBuilder::Build(Scene& scene, const Camera& camera, DrawList& out, bool flat) {
    out.Clear();
    out.flat = flat;
    flat_ = flat;
    out.viewProjection = camera.ViewProjectionMatrix();
    // Needs a direction of non-zero length; normalising a zero vector gives no usable numbers.
    out.lightDirection = glm::normalize(lightDirection);
    out.interfaceSize = Screen::Of(scene).Size();
    out.background = background;
    now_ = scene.Time().time;
    // Forget the animators that are gone.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [](const AnimatorState& a) { return !a.animator; }),
                     animators_.end());
    BuildMeshes(scene, out);
    // A flat pass shows what fingers can touch: lines and particles never catch them.
    if (!flat) BuildEffects(scene, camera, out);
    BuildWidgets(scene, camera, out);
}

// Works in two steps: collect the visible renderers and count them per key, then lay out the
// batches and drop each instance into its place. This gives one batch per mesh and transparency
// without a comparison sort.
void DrawListBuilder::BuildMeshes(Scene& scene, DrawList& out) {
    visited_ = 0;
    skipped_ = 0;
    const RenderWorld* world = RenderWorld::Of(scene);
    if (world == nullptr) return;
    const auto meshCount = static_cast<std::uint32_t>(meshes_.Count());
    // Two counters per mesh. They must be zeroed every time, since the previous build left batch
    // indices in them.
    counts_.assign(static_cast<std::size_t>(meshCount) * 2, 0);
    pending_.clear();
    for (const Renderer* r : world->Renderers()) {
        ++visited_;
        if (!r->IsActiveAndEnabled()) continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        const Mesh* mesh = filter != nullptr ? filter->GetMesh() : nullptr;
        const int index = mesh != nullptr ? MeshIndex(mesh) : -1;
        // A renderer without a mesh, or with one the library does not know, counts as skipped.
        // Inactive and fully transparent ones are left out without being counted there.
        if (index < 0) {
            ++skipped_;
            continue;
        }
        const Material& material = r->GetMaterial();
        if (material.color.a <= 0.0f) continue;
        const bool transparent = material.color.a < 0.999f;
        // Even keys are opaque and odd ones transparent: mesh 3 uses key 6 or 7. An alpha of 0.999
        // or more still counts as opaque.
        const std::uint32_t key = static_cast<std::uint32_t>(index) * 2 + (transparent ? 1u : 0u);
        MeshInstance instance;
        instance.model = r->GetTransform().LocalToWorld();
        instance.color = material.color;
        instance.textureOffset = material.DrawnTextureOffset();
        pending_.push_back(Pending{key, instance});
        ++counts_[key];

        const MeshData& data = meshes_.At(index);
        // Shadows go straight into the list, since they all share one disc and need no sorting by
        // mesh.
        if (!out.flat && data.castsShadow) {
            // A soft disc on the surface under the caster, pushed away from the light.
            const Bounds& b = meshes_.BoundsAt(index);
            const Mat4& m = instance.model;
            // The middle of the bounds' underside, carried into the world by the instance's
            // matrix.
            const Vec3 base = Vec3(m * Vec4(b.Center().x, b.min.y, b.Center().z, 1.0f));
            // The length of a matrix column is the object's scale along that axis, so these are
            // the caster's scaled extents whichever way it is turned.
            const float sx = glm::length(Vec3(m[0])) * b.Size().x;
            const float sz = glm::length(Vec3(m[2])) * b.Size().z;
            const float height = glm::length(Vec3(m[1])) * b.Size().y;
            const Vec3 light = glm::normalize(lightDirection);
            // Taller casters and lower light push the disc further. With light (0.6, -0.8, 0) and
            // height 1 it moves 0.6 * 0.6 / 0.8 = 0.45 along x. The floor of 0.2 keeps level light
            // from dividing by zero or throwing the shadow far away.
            const Vec3 shift =
                Vec3(light.x, 0.0f, light.z) * (height * 0.6f / std::max(-light.y, 0.2f));
            MeshInstance shadow;
            // The disc is 15% wider than the caster so that it shows around it, and lifted by
            // 0.004 so that it does not lie in the same plane as the surface.
            shadow.model = glm::translate(Mat4(1.0f), base + shift + Vec3(0.0f, 0.004f, 0.0f)) *
                           glm::scale(Mat4(1.0f), Vec3(sx * 1.15f, 1.0f, sz * 1.15f));
            shadow.color = Rgba(0.15f, 0.1f, 0.05f, 0.32f);
            out.shadows.push_back(shadow);
        }
    }
    // Counting sort by key: opaque batches of every mesh first, then the transparent ones.
    std::uint32_t offset = 0;
    // With two opaque copies of mesh 0, and three opaque and one transparent of mesh 1, the
    // batches start at 0, 2 and 5 and the total is 6.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t mesh = 0; mesh < meshCount; ++mesh) {
            const std::uint32_t key = mesh * 2 + static_cast<std::uint32_t>(pass);
            const std::uint32_t n = counts_[key];
            if (n == 0) continue;
            out.batches.push_back(MeshBatch{static_cast<int>(mesh), pass == 1, offset, 0});
            // From here on the counter holds a batch index, which the loop over pending_ reads.
            // Only keys with a non-zero count are converted, and those are the only keys pending_
            // contains.
            counts_[key] = static_cast<std::uint32_t>(out.batches.size() - 1);  // now: its batch
            offset += n;
        }
    }
    out.instances.resize(offset);
    for (const Pending& p : pending_) {
        MeshBatch& batch = out.batches[counts_[p.key]];
        // `count` starts at 0 and doubles as the write position, so it ends at the batch's size.
        // Instances keep the renderers' order within their batch.
        out.instances[batch.first + batch.count++] = p.instance;
    }
}

// Builds everything from the camera's axes, so that lines and particles face the screen whichever
// way the camera is turned.
void DrawListBuilder::BuildEffects(Scene& scene, const Camera& camera, DrawList& out) {
    const RenderWorld* world = RenderWorld::Of(scene);
    if (world == nullptr) return;
    const Transform& eye = camera.GetTransform();
    const Vec3 forward = eye.Forward();
    const Vec3 right = eye.Right();
    const Vec3 up = eye.Up();
    auto triangle = [&out](const Vec3& a, const Vec3& b, const Vec3& c, const Rgba& ca,
                           const Rgba& cb, const Rgba& cc) {
        out.effects.push_back({a, ca});
        out.effects.push_back({b, cb});
        out.effects.push_back({c, cc});
    };
    for (const LineRenderer* line : world->Lines()) {
        if (!line->IsActiveAndEnabled()) continue;
        const auto& points = line->Points();
        // Fewer than two points make no segment; the check also keeps `n` at 1 or more for the
        // divisions below.
        if (points.size() < 2) continue;
        const float half = line->width * line->WidthMultiplier() * 0.5f;
        const auto n = static_cast<float>(points.size() - 1);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec3 a = points[i];
            const Vec3 b = points[i + 1];
            Vec3 side = glm::cross(b - a, forward);
            // A segment of no length, or one running along the view direction, has no sideways
            // direction on the screen. Normalising it would divide by zero, so the segment is left
            // out.
            if (glm::dot(side, side) < 1e-12f) continue;
            side = glm::normalize(side) * half;
            // The gradient is spread by point number, not by length: three points take it at 0,
            // 0.5 and 1, however far apart they are.
            const Rgba ca = line->ColorGradient().Evaluate(static_cast<float>(i) / n);
            const Rgba cb = line->ColorGradient().Evaluate(static_cast<float>(i + 1) / n);
            triangle(a - side, a + side, b + side, ca, ca, cb);
            triangle(a - side, b + side, b - side, ca, cb, cb);
            // A round-ish joint: a small square at every point hides the gaps at turns.
            const Vec3 r = right * half;
            const Vec3 u = up * half;
            triangle(b - r - u, b + r - u, b + r + u, cb, cb, cb);
            triangle(b - r - u, b + r + u, b - r + u, cb, cb, cb);
        }
    }
    // Particles are not simulated or stored. Each one's place, colour and size are worked out
    // afresh from the effect's age and the particle's number, so skipped frames change nothing.
    for (const ParticleEffect* fx : world->Effects()) {
        if (!fx->IsActiveAndEnabled() || !fx->IsAlive()) continue;
        const float age = fx->Age();
        // The lower limits keep a zero lifetime from dividing by zero in the fade, and a zero
        // duration from giving no emission time at all.
        const float lifetime = std::max(fx->startLifetime, 0.05f);
        const float emitFor = std::max(fx->duration, 0.01f);
        const bool big = fx->duration >= 0.9f;  // a celebration rather than a puff
        const int count = big ? 90 : 14;
        const Vec3 origin = fx->GetTransform().Position();
        const bool white = fx->startColor == Rgba::White();
        for (int i = 0; i < count; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            // Births are spread evenly over the emission time: with 90 particles in 0.9 seconds,
            // particle 45 appears at 0.45. Those not yet born or past their lifetime are passed
            // over.
            const float born = emitFor * static_cast<float>(i) / static_cast<float>(count);
            const float t = age - born;
            if (t < 0.0f || t > lifetime) continue;
            const float angle = Hash01(u, 1) * 2.0f * kPi;
            const float speed = (big ? 3.0f : 1.2f) * (0.4f + Hash01(u, 2));
            // Spreads in the screen plane, plus a part towards the camera (against its forward
            // axis).
            const Vec3 velocity = (right * std::cos(angle) + up * std::sin(angle)) * speed -
                                  forward * (big ? 2.0f : 0.5f);
            // Falls along the camera's up axis, so confetti drops down the screen even when the
            // camera looks straight down at the board.
            const Vec3 gravity = big ? up * -3.0f : Vec3(0.0f);
            const Vec3 p = origin + velocity * t + gravity * (0.5f * t * t);
            const float fade = 1.0f - t / lifetime;
            Rgba c = white ? kConfetti[u % 5] : fx->startColor;
            // Full colour for the first half of the life, then a linear fade: at three quarters,
            // fade is 0.25 and the alpha factor 0.5.
            c.a *= std::clamp(fade * 2.0f, 0.0f, 1.0f);
            const float size = (big ? 0.11f : 0.07f) * (0.6f + 0.4f * fade);
            const float spin = angle + t * 6.0f;
            const Vec3 a = (right * std::cos(spin) + up * std::sin(spin)) * size;
            const Vec3 b =
                (right * -std::sin(spin) + up * std::cos(spin)) * (size * (big ? 0.6f : 1.0f));
            triangle(p - a - b, p + a - b, p + a + b, c, c, c);
            triangle(p - a - b, p + a + b, p - a + b, c, c, c);
        }
    }
}

void DrawListBuilder::BuildWidgets(Scene& scene, const Camera& camera, DrawList& out) {
    const Rect screen{Vec2(0.0f), Screen::Of(scene).Size()};
    // Widgets that live in the world (labels over a model) belong to the world behind the
    // interface: they go first, so that every canvas, and a page's backdrop, lies above them.
    if (worldRoots_) {
        rootScratch_.clear();
        worldRoots_(rootScratch_);
        // Only the root's position is used, projected to screen pixels. Its rotation and scale are
        // dropped, so the labels below it stay upright and keep their pixel size.
        for (const Transform* root : rootScratch_) {
            if (root == nullptr || !root->Owner().ActiveInHierarchy()) continue;
            const Vec3 p = camera.WorldToScreenPoint(root->Position());
            const Mat4 at = glm::translate(Mat4(1.0f), Vec3(p.x, p.y, 0.0f));
            const float alpha = CanvasGroup::AlphaOf(root->Owner());
            for (const Transform* child : root->Children())
                Widget(*child, at, screen, false, alpha, out);
        }
    }
    if (const UiSystem* ui = scene.GetSystem<UiSystem>()) {
        for (const Canvas* canvas : ui->RootCanvases()) {
            const Transform& root = canvas->GetTransform();
            Mat4 parentWorld(1.0f);
            Rect parentRect = screen;
            bool hasParentWidget = false;
            float alpha = 1.0f;
            // A root canvas may still hang below other objects. It then takes their matrix and
            // group alpha, and the rectangle of a widget directly above it in place of the whole
            // screen.
            if (const Transform* above = root.Parent()) {
                parentWorld = above->LocalToWorld();
                alpha = CanvasGroup::AlphaOf(above->Owner());
                if (const auto* widget = above->Owner().GetComponent<RectTransform>()) {
                    parentRect = widget->LocalRect();
                    hasParentWidget = true;
                }
            }
            Widget(root, parentWorld, parentRect, hasParentWidget, alpha, out);
        }
    }
}

// Draws one node and then its children, so children lie over their parent and later siblings over
// earlier ones. Returning early hides the whole subtree. `alpha` is a copy, so changes made here
// reach the children but not the siblings.
void DrawListBuilder::Widget(const Transform& node, const Mat4& parentWorld, const Rect& parentRect,
                             bool hasParentWidget, float alpha, DrawList& out) {
    const GameObject& o = node.Owner();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    const RectTransform* rectTransform = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const Slider* slider = nullptr;
    bool hasCanvas = false;
    const Animator* animator = nullptr;
    const RectMask* mask = nullptr;
    for (const auto& owned : o.Components()) {
        const Component* c = owned.get();
        switch (roles_->Of(c)) {
            case Role::Rect:
                rectTransform = static_cast<const RectTransform*>(c);
                break;
            case Role::Image:
                if (c->IsActiveAndEnabled()) image = static_cast<const Image*>(c);
                break;
            case Role::Text:
                if (c->IsActiveAndEnabled()) label = static_cast<const TextLabel*>(c);
                break;
            case Role::Slider:
                if (c->IsActiveAndEnabled()) slider = static_cast<const Slider*>(c);
                break;
            case Role::Group: {
                const auto* group = static_cast<const CanvasGroup*>(c);
                // Groups multiply: 0.5 from above and 0.8 here give 0.4. One that ignores its
                // parents starts again from 1 and gives 0.8.
                if (group->Enabled())
                    alpha = (group->ignoreParentGroups ? 1.0f : alpha) * group->alpha;
                break;
            }
            case Role::Canvas:
                // A disabled canvas hides everything below it, whereas a disabled image, text or
                // slider only leaves out its own drawing.
                if (!c->Enabled()) return;
                hasCanvas = true;
                break;
            case Role::Animator:
                if (c->IsActiveAndEnabled()) animator = static_cast<const Animator*>(c);
                break;
            case Role::Mask:
                if (c->IsActiveAndEnabled()) mask = static_cast<const RectMask*>(c);
                break;
            case Role::None:
                break;
        }
    }
    if (alpha <= 0.002f) return;  // nothing below shows either
    Mat4 world = parentWorld * node.LocalMatrix();
    Rect rect = parentRect;
    // A canvas with no widget above it fills the rectangle it was given; any other widget is laid
    // out inside its parent's.
    if (rectTransform != nullptr)
        rect = (!hasParentWidget && hasCanvas) ? parentRect : rectTransform->RectWithin(parentRect);
    if (animator != nullptr) {
        // An animated widget plays a pop-in, hold and fade after each trigger, and hides between.
        float scale = 1.0f;
        // Also multiplies the fade into `alpha`. Both it and the scale below reach the children,
        // so the whole subtree pops and fades as one.
        if (!AnimatorPose(*animator, scale, alpha)) return;
        const Vec3 c(rect.Center(), 0.0f);
        world = world * glm::translate(Mat4(1.0f), c) *
                glm::scale(Mat4(1.0f), Vec3(scale, scale, 1.0f)) * glm::translate(Mat4(1.0f), -c);
    }
    if (rectTransform != nullptr && flat_) {
        // The picking pass draws only what catches fingers, in plain colours.
        if (image != nullptr && image->raycastTarget)
            Sprite(world, rect, "", Premultiplied(image->color, alpha), out);
    } else if (rectTransform != nullptr) {
        if (image != nullptr)
            Sprite(world, rect, image->sprite.name, Premultiplied(image->color, alpha), out);
        if (slider != nullptr) {
            // Over a picture with art, the picture is the track and "<its name>_fill" (when the
            // atlas has it) the fill; otherwise a dark track with a bright fill.
            const std::string_view track =
                image != nullptr ? std::string_view(image->sprite.name) : std::string_view();
            // The fill picture is looked up only when the track's own picture exists. Without it,
            // the plain dark track and fill are drawn over whatever the image showed.
            const SpriteAtlas::Entry* fillArt = track.empty() || sprites_.Find(track) == nullptr
                                                    ? nullptr
                                                    : sprites_.Find(track, "_fill");
            const float t = slider->NormalizedValue();
            if (fillArt == nullptr)
                Sprite(world, rect, "", Premultiplied(Rgba(0.0f, 0.0f, 0.0f, 0.35f), alpha), out);
            Rect fill = rect;
            // The lower left corner stays, so the bar grows to the right: at 0.25 a 200 pixel
            // track gets a fill of 50. A fill picture is fitted to the narrower rectangle, not cut
            // off. At 0 the width is 0 and Sprite draws nothing.
            fill.size.x *= t;
            if (fillArt != nullptr)
                Sprite(world, fill, *fillArt, Premultiplied(Rgba::White(), alpha), out);
            else
                Sprite(world, fill, "", Premultiplied(Rgba(1.0f, 0.85f, 0.25f, 1.0f), alpha), out);
        }
        if (label != nullptr && !label->text.empty())
            TextAt(world, rect, label->text, label->fontSize,
                   Rgba(label->color.r, label->color.g, label->color.b, label->color.a * alpha),
                   out);
    }
    // An object without a RectTransform is transparent to the layout: its children are laid out in
    // the rectangle it received, though its matrix still moves them.
    const Rect& childRect = rectTransform != nullptr ? rect : parentRect;
    // A mask cuts what the widgets below it draw (not the mask's own picture) to its rectangle.
    const std::optional<Rect> outerClip = clip_;
    // Nested masks can only narrow the visible area, since each is intersected with the one
    // outside it. It is set after the widget's own drawing, which is why the mask's own picture is
    // not cut by it.
    if (mask != nullptr && rectTransform != nullptr)
        clip_ = clip_ ? clip_->Intersect(mask->ScreenClipRect()) : mask->ScreenClipRect();
    for (const Transform* child : node.Children())
        Widget(*child, world, childRect, rectTransform != nullptr || hasParentWidget, alpha, out);
    // Restores the outer mask for the siblings. The early returns above all come before clip_ is
    // changed, so it cannot stay set by accident.
    clip_ = outerClip;
}

// Finds the pose for the current time; false means the widget is hidden. The animator has no
// callback: a changed trigger count since the last look starts the play.
bool DrawListBuilder::AnimatorPose(const Animator& animator, float& scale, float& alpha) {
    const std::uint64_t triggers = animator.SetCount();
    AnimatorState* state = nullptr;
    for (AnimatorState& a : animators_)
        if (a.animator.Get() == &animator) state = &a;
    if (state == nullptr) {
        // First seen: whatever was triggered before has played already.
        animators_.push_back(AnimatorState{Ref<const Animator>(&animator), triggers, -1.0});
        return false;
    }
    // Any number of triggers since the last look start one play, and a trigger during a play
    // restarts it. One set while the widget was not being walked starts when it is next reached.
    if (triggers != state->triggers) {
        state->triggers = triggers;
        state->start = now_;
    }
    // A negative start marks an animator that has not been triggered since it was first seen.
    if (state->start < 0.0) return false;
    const auto t = static_cast<float>(now_ - state->start);
    constexpr float kPop = 0.18f, kSettle = 0.12f, kHold = 0.9f, kFade = 0.3f;
    // The scale is 0.3 at the trigger, 0.725 at 0.09 s, overshoots to 1.15 at 0.18 s and settles
    // at 1 by 0.3 s. It holds until 1.2 s, then alpha falls to 0 at 1.5 s.
    if (t > kPop + kSettle + kHold + kFade) return false;
    if (t < kPop)
        scale = 0.3f + 0.85f * (t / kPop);
    else if (t < kPop + kSettle)
        scale = 1.15f - 0.15f * ((t - kPop) / kSettle);
    const float fadeFrom = kPop + kSettle + kHold;
    if (t > fadeFrom) alpha *= 1.0f - (t - fadeFrom) / kFade;
    return true;
}

// Takes corners in the widget's own space and writes them in screen pixels. `lo` pairs with `uvLo`
// and `hi` with `uvHi`, so callers turn a picture over by swapping uv values.
void DrawListBuilder::Quad(const Mat4& world, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi,
                           const Rgba& color, float page, DrawList& out) {
    auto corner = [&world](float x, float y) { return Vec2(world * Vec4(x, y, 0.0f, 1.0f)); };
    if (clip_) {
        // Widgets under a mask are upright (scaled and moved, never turned): cut the quad's
        // rectangle to the clip, and its picture with it.
        const Vec2 p0 = corner(lo.x, lo.y);
        const Vec2 p1 = corner(hi.x, hi.y);
        // Scaling by a negative factor can put p0 beyond p1, so the corners are put in order
        // before cutting to the mask.
        const Vec2 cutLo = glm::max(glm::min(p0, p1), clip_->min);
        const Vec2 cutHi = glm::min(glm::max(p0, p1), clip_->Max());
        // Nothing of the quad lies inside the mask.
        if (cutLo.x >= cutHi.x || cutLo.y >= cutHi.y) return;
        // The cut corners in the quad's own order, and where they fall in its picture.
        const Vec2 q0(p0.x <= p1.x ? cutLo.x : cutHi.x, p0.y <= p1.y ? cutLo.y : cutHi.y);
        const Vec2 q1(p0.x <= p1.x ? cutHi.x : cutLo.x, p0.y <= p1.y ? cutHi.y : cutLo.y);
        const Vec2 span = p1 - p0;
        // Finds how far a cut corner lies along the uncut quad and takes the same fraction of the
        // picture. A quad 0..100 wide cut at 40 shows the first 0.4 of it, unsqueezed.
        auto uvAt = [&](Vec2 p) {
            const Vec2 t(span.x != 0.0f ? (p.x - p0.x) / span.x : 0.0f,
                         span.y != 0.0f ? (p.y - p0.y) / span.y : 0.0f);
            return uvLo + (uvHi - uvLo) * t;
        };
        const Vec2 uv0 = uvAt(q0);
        const Vec2 uv1 = uvAt(q1);
        const UiVertex a{q0, uv0, color, page};
        const UiVertex b{{q1.x, q0.y}, {uv1.x, uv0.y}, color, page};
        const UiVertex c{q1, uv1, color, page};
        const UiVertex d{{q0.x, q1.y}, {uv0.x, uv1.y}, color, page};
        out.widgets.insert(out.widgets.end(), {a, b, c, a, c, d});
        return;
    }
    const UiVertex a{corner(lo.x, lo.y), {uvLo.x, uvLo.y}, color, page};
    const UiVertex b{corner(hi.x, lo.y), {uvHi.x, uvLo.y}, color, page};
    const UiVertex c{corner(hi.x, hi.y), {uvHi.x, uvHi.y}, color, page};
    const UiVertex d{corner(lo.x, hi.y), {uvLo.x, uvHi.y}, color, page};
    out.widgets.insert(out.widgets.end(), {a, b, c, a, c, d});
}

// An empty name is a request for a plain white area, not an error. An unknown one gets the
// fallback picture, with a warning the first time only, as this may run every frame.
const SpriteAtlas::Entry& DrawListBuilder::MissingSprite(std::string_view name) {
    if (name.empty()) return sprites_.White();
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
        missing_.emplace_back(name);
        log::Warning("no picture named '{}' in the sprite atlas; drawing a plain panel", name);
    }
    return sprites_.Fallback();
}

void DrawListBuilder::Sprite(const Mat4& world, const Rect& rect, std::string_view name,
                             const Rgba& color, DrawList& out) {
    // Checked before the lookup, so an invisible sprite with an unknown name logs nothing.
    if (color.a <= 0.002f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    const SpriteAtlas::Entry* e = sprites_.Find(name);
    Sprite(world, rect, e != nullptr ? *e : MissingSprite(name), color, out);
}

void DrawListBuilder::Sprite(const Mat4& world, const Rect& rect, const SpriteAtlas::Entry& entry,
                             const Rgba& color, DrawList& out) {
    // Repeated because Widget calls this overload directly for slider fills, whose width may be 0.
    if (color.a <= 0.002f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    const SpriteAtlas::Entry* e = &entry;
    // uv v runs down the picture; the rectangle's y runs up.
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.Max();
    const Vec4 border = e->border;
    if (border == Vec4(0.0f)) {
        // The bottom of the rectangle gets the larger v, because v runs down the picture.
        Quad(world, lo, hi, {e->uvMin.x, e->uvMax.y}, {e->uvMax.x, e->uvMin.y}, color, 0.0f, out);
    } else {
        // Nine slices: the corners keep their size (shrunk when the rectangle is smaller).
        const float k = std::min({1.0f, rect.size.x / std::max(border.x + border.z, 1.0f),
                                  rect.size.y / std::max(border.y + border.w, 1.0f)});
        // Turns border widths in picture pixels into uv. The uv borders are not multiplied by `k`,
        // so a shrunken corner still shows its whole picture.
        const Vec2 uvPerPixel = (e->uvMax - e->uvMin) / e->size;
        // The border holds left, bottom, right and top in x, y, z and w. With 20 on both sides and
        // a rectangle 30 wide, `k` is 0.75: each side takes 15 and the middle column has no width.
        const float xs[4] = {lo.x, lo.x + border.x * k, hi.x - border.z * k, hi.x};
        const float ys[4] = {lo.y, lo.y + border.y * k, hi.y - border.w * k, hi.y};
        const float us[4] = {e->uvMin.x, e->uvMin.x + border.x * uvPerPixel.x,
                             e->uvMax.x - border.z * uvPerPixel.x, e->uvMax.x};
        const float vs[4] = {e->uvMax.y, e->uvMax.y - border.y * uvPerPixel.y,
                             e->uvMin.y + border.w * uvPerPixel.y, e->uvMin.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Quad(world, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                     {us[i + 1], vs[j + 1]}, color, 0.0f, out);
    }
    if (!e->caption.empty()) {
        const Rgba c = e->captionColor;
        // A caption scales with the rectangle's height and follows the sprite's alpha, but keeps
        // its own colour whatever the tint.
        TextAt(world, rect, e->caption, rect.size.y * e->captionSize,
               Rgba(c.r, c.g, c.b, c.a * color.a), out);
    }
}

void DrawListBuilder::TextAt(const Mat4& world, const Rect& rect, std::string_view text, float size,
                             const Rgba& color, DrawList& out) {
    // Without a text source, texts are simply left out and the rest of the interface is still
    // drawn.
    if (texts_ == nullptr || color.a <= 0.002f || size <= 0.0f) return;
    // A rectangle with room for two lines or more takes the text in lines as wide as itself.
    const float wrap = rect.size.x > 0.0f && rect.size.y >= 1.9f * size ? rect.size.x : 0.0f;
    // Rendered at full alpha; the real alpha is applied to the quad below. A fading text therefore
    // asks for the same picture in every frame.
    const TextImage image = texts_->Text(text, size, Rgba(color.r, color.g, color.b, 1.0f), wrap);
    if (!image.valid) return;
    // Centred; shrunk to fit the rectangle's width when it is too long.
    const float fit =
        rect.size.x > 0.0f ? std::min(1.0f, rect.size.x / std::max(image.size.x, 1.0f)) : 1.0f;
    // Width and height shrink together: a text 300 wide in a rectangle of 200 is drawn at two
    // thirds of its size. The height alone never causes shrinking.
    const Vec2 half = image.size * (0.5f * fit);
    const Vec2 centre = rect.Center();
    // Page 1 selects the text texture. The tint is white times alpha, since the rendered text
    // already has its colour.
    Quad(world, centre - half, centre + half, {image.uvMin.x, image.uvMax.y},
         {image.uvMax.x, image.uvMin.y}, Premultiplied(Rgba(1.0f, 1.0f, 1.0f, 1.0f), color.a), 1.0f,
         out);
}

}  // namespace engine
