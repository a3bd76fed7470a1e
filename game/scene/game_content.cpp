/*
 * Sets up the building recipes for the objects of a level: blocks, carriers, ingredients, their
 * effects and tanks. The constructor creates no scene object; it fills templates whose functions
 * run later, each given an empty root to dress with components and children. Those functions hold
 * plain pointers to meshes, to the belt settings and to other templates kept here, so the
 * GameContent must stay at one address and outlive whatever is built from it. The ingredient
 * settings gather the same templates with icons, colours, effects and motion curves. Physics
 * layers tie the parts together: blocks and carriers share one layer, ingredients have another,
 * and ConfigurePhysics keeps the two apart.
 */
#include "game/scene/game_content.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/board/area_effector_3d.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/plate_manager.h"
#include "game/board/random_spawn.h"
#include "game/board/trash_block.h"
#include "game/content/layout_keys.h"
#include "game/play/item_pop_up.h"
#include "game/play/tank.h"
#include "game/play/tank_pop_up_manager.h"
#include "game/utilities/pooled_particle_system.h"

namespace game::scene {

using engine::GameObject;
using engine::Vec3;

namespace {
// A child object showing a model.
GameObject& AddModel(GameObject& parent, const std::string& name, const engine::Mesh* mesh,
                     const engine::Rgba& color = engine::Rgba::White()) {
    // Filter and renderer go on the same child, so a caller that needs either one can fetch it
    // from the returned object, as the belt and the selection ring do. Being a child, the model
    // can be moved or hidden without touching the colliders on the root.
    GameObject& model = parent.GetScene().CreateObject(name, &parent.GetTransform());
    model.AddComponent<engine::MeshFilter>().SetMesh(mesh);
    model.AddComponent<engine::Renderer>().SetColor(color);
    return model;
}

// A trigger reports overlaps but pushes nothing, which lets carriers pass through blocks and
// through each other. The size is in the object's own units and so grows with its scale.
engine::BoxCollider& AddTrigger(GameObject& o, const Vec3& size, const Vec3& center = Vec3(0.0f)) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
    box.SetTrigger(true);
    return box;
}

// One row of the ingredient table: the kind and the tint that both its model and the settings'
// colour entry receive.
struct KindLook {
    ItemType type;
    engine::Rgba color;
};
// BuildItems walks this table, so a row is what gives a kind its template, icon and colour. A kind
// without a row gets none of the three.
constexpr KindLook kKinds[] = {
    {ItemType::Carrot, {1.0f, 0.55f, 0.1f}},     {ItemType::Eggplant, {0.45f, 0.2f, 0.6f}},
    {ItemType::Tomato, {0.9f, 0.15f, 0.15f}},    {ItemType::Pepper, {0.2f, 0.75f, 0.25f}},
    {ItemType::Watermelon, {0.1f, 0.5f, 0.2f}},  {ItemType::Lettuce, {0.6f, 0.9f, 0.35f}},
    {ItemType::BonusItem, {1.0f, 0.85f, 0.1f}},
};
}  // namespace

// Takes ingredients out of contact with everything on the blocks' layer. Without it the link
// trigger and the tank collider of an ingredient would also meet the triggers of the belts and
// carriers beneath it. It must be applied to the physics world in which the templates are built.
void GameContent::ConfigurePhysics(engine::PhysicsWorld& physics) {
    physics.SetLayerCollision(engine::layers::Item, engine::layers::IgnoreRaycast, false);
}

// `belts` is stored unchecked and handed to every belt, spawner, bin and filler when they are
// built, so it has to live as long as they do.
GameContent::GameContent(BlockSetting* belts) : belts_(belts) {
    ingredients_.SetName("Ingredients");
    BuildEffects();
    BuildBlocks();
    BuildCarrier();
    BuildItems();
    BuildTank();
}

// Makes a new named mesh at each call, without looking for an earlier one of that name, so callers
// ask once and share the pointer. Each mesh is allocated on its own, which keeps earlier pointers
// valid while `meshes_` grows.
const engine::Mesh* GameContent::Mesh(const std::string& name) {
    meshes_.push_back(std::make_unique<engine::Mesh>(engine::Mesh{name}));
    return meshes_.back().get();
}

void GameContent::BuildBlocks() {
    // The template functions run long after this method has returned, so they capture copies of
    // these pointers; references to the locals would dangle by then.
    BlockSetting* belts = belts_;
    const engine::Mesh* straight = &straightBelt;
    const engine::Mesh* corner = &cornerBelt;
    const engine::Mesh* spawnerModel = Mesh("spawner");
    const engine::Mesh* binModel = Mesh("bin");
    const engine::Mesh* fillerModel = Mesh("filler");
    const engine::Mesh* liftModel = Mesh("spawner_lift");
    // Blocks sit on the layer ray casts ignore: a finger must reach the ingredients above them.
    std::shared_ptr<const engine::Vec2> scroll = beltOffset_;
    // Every belt built gets the same `scroll` pointer, so one change to that vector moves the
    // pattern on all belts together. The captured copy also fixes which vector is meant: putting
    // another one in `beltOffset_` afterwards would not reach belts built from this template.
    beltTemplate = {"Belt", [belts, straight, corner, scroll](GameObject& root) {
                        root.SetLayer(engine::layers::IgnoreRaycast);
                        AddTrigger(root, Vec3(kBlockTriggerSize, 0.5f, kBlockTriggerSize));
                        auto& belt = root.AddComponent<AreaEffector3D>();
                        belt.SetBlockSetting(belts);
                        belt.blockAngles = {straight, corner};
                        // Starts out straight. The mesh lives on this child and not on the root,
                        // so the effector is given the child's filter to work with.
                        GameObject& model = AddModel(root, "Model", straight);
                        belt.meshFilter = model.GetComponent<engine::MeshFilter>();
                        model.GetComponent<engine::Renderer>()->GetMaterial().sharedOffset = scroll;
                    }};
    // The root carries the spawner's own trigger, and a separate child carries the belt, so the
    // two areas can differ in size. With Model, Lift and Conveyor in place the root has 3
    // children, and the last line asks for room for 3 + 4 = 7.
    spawnerTemplate = {
        "Spawner", [belts, straight, spawnerModel, liftModel](GameObject& root) {
            root.SetLayer(engine::layers::IgnoreRaycast);
            AddTrigger(root, Vec3(kSpawnerTriggerSize, 0.5f, kSpawnerTriggerSize));
            auto& spawner = root.AddComponent<RandomSpawn>();
            spawner.SetBlockSetting(belts);
            AddModel(root, "Model", spawnerModel, engine::Rgba(0.5f, 0.5f, 0.55f));
            GameObject& lift = AddModel(root, "Lift", liftModel);
            // The lift starts half a unit below the spawner's origin.
            lift.GetTransform().SetLocalPosition(Vec3(0.0f, -0.5f, 0.0f));
            spawner.platform = &lift;
            // The belt under the spawn point moves new carriers off the spawner.
            GameObject& conveyor = root.GetScene().CreateObject("Conveyor", &root.GetTransform());
            // The layer is set again because this trigger sits on an object of its own; it too
            // must let a finger's ray through and stay clear of ingredients.
            conveyor.SetLayer(engine::layers::IgnoreRaycast);
            AddTrigger(conveyor, Vec3(kBlockTriggerSize, 0.5f, kBlockTriggerSize));
            auto& belt = conveyor.AddComponent<AreaEffector3D>();
            belt.SetBlockSetting(belts);
            // Straight only: this belt has no corner mesh, and no mesh filter either, since the
            // spawner's own model is what shows.
            belt.blockAngles = {straight};
            spawner.conveyor = &belt;
            // Room for the ingredients rising here on their way to a carrier.
            root.GetTransform().ReserveChildren(root.GetTransform().Children().size() + 4);
        }};
    binTemplate = {"Bin", [belts, binModel](GameObject& root) {
                       root.SetLayer(engine::layers::IgnoreRaycast);
                       AddTrigger(root, Vec3(kBlockTriggerSize, 0.5f, kBlockTriggerSize));
                       root.AddComponent<TrashBlock>().SetBlockSetting(belts);
                       AddModel(root, "Model", binModel, engine::Rgba(0.3f, 0.3f, 0.3f));
                   }};
    // Unlike the other three blocks a filler has no trigger, so carriers cannot register with it;
    // it only fills its cell.
    fillerTemplate = {"Filler", [belts, fillerModel](GameObject& root) {
                          root.SetLayer(engine::layers::IgnoreRaycast);
                          root.AddComponent<EmptyBlock>().SetBlockSetting(belts);
                          AddModel(root, "Model", fillerModel, engine::Rgba(0.8f, 0.75f, 0.65f));
                      }};
    using Keys = content::LayoutKeys;
    // Maps the layout's block keys to the templates. The values point at the members filled above,
    // not at copies.
    blockTemplates_ = {{Keys::kBelt, &beltTemplate},
                       {Keys::kSpawner, &spawnerTemplate},
                       {Keys::kBin, &binTemplate},
                       {Keys::kFiller, &fillerTemplate}};
}

void GameContent::BuildCarrier() {
    const engine::Mesh* model = Mesh("carrier");
    carrierTemplate = {"Carrier", [model](GameObject& root) {
                           root.SetLayer(engine::layers::IgnoreRaycast);
                           auto& body = root.AddComponent<engine::RigidBody>();
                           // Its only collider is a trigger, which nothing can hold up, so with
                           // gravity on the carrier would fall through the board. It is left
                           // non-kinematic so that forces can move it.
                           body.SetUseGravity(false);
                           body.SetMass(0.5f);
                           // A trigger: carriers are moved by the belts only and never push
                           // each other.
                           AddTrigger(root, Vec3(kCarrierSize, 0.2f, kCarrierSize));
                           root.AddComponent<Attachment>().rb = &body;
                           AddModel(root, "Model", model, engine::Rgba(0.9f, 0.9f, 0.9f));
                           // The model, an ingredient and the one taking its place.
                           root.GetTransform().ReserveChildren(3);
                       }};
}

void GameContent::BuildItems() {
    const engine::Mesh* ring = Mesh("selection_ring");
    for (const KindLook& kind : kKinds) {
        // Mesh and icon names are put together from the kind's name with the prefixes
        // `ingredient_` and `icon_`. The art must be registered under exactly these names, so
        // renaming a kind means renaming its model and picture as well.
        const engine::Mesh* model = Mesh(std::string("ingredient_") + std::string(ItemTypeName(kind.type)));
        const engine::Rgba color = kind.color;
        itemTemplates[kind.type] = {
            std::string(ItemTypeName(kind.type)), [model, ring, color](GameObject& root) {
                root.SetLayer(engine::layers::Item);
                // The model comes first: an ingredient's renderer is the first one found.
                AddModel(root, "Model", model, color);
                auto& body = root.AddComponent<engine::RigidBody>();
                // While kinematic, the body goes where code puts it, and the drag, friction and
                // sleep values below have no effect. They matter once it is made dynamic.
                body.SetKinematic(true);
                body.SetMass(0.2f);
                // In a tank: a vegetable rolls and spins a little on landing, then settles and
                // sleeps within about a second, as a real one would.
                body.SetDrag(0.1f);
                body.SetAngularDrag(0.5f);
                body.SetFriction(0.8f);
                body.SetRollingFriction(0.05f);
                body.SetSpinningFriction(0.05f);
                body.SetSleepThresholds(0.12f, 0.3f);
                // Two spheres for two stages: a wide trigger for linking on the board and a
                // smaller solid one for resting in a tank. The solid one starts disabled, so a new
                // ingredient bumps into nothing.
                auto& link = root.AddComponent<engine::SphereCollider>();
                link.SetRadius(0.13f);  // 0.39 at the board scale of 3
                link.SetTrigger(true);
                auto& tankBody = root.AddComponent<engine::SphereCollider>();
                tankBody.SetRadius(0.08f);
                tankBody.SetEnabled(false);
                GameObject& plateObject = root.GetScene().CreateObject("Plate", &root.GetTransform());
                auto& plate = plateObject.AddComponent<PlateManager>();
                GameObject& ringObject = AddModel(plateObject, "Ring", ring);
                plate.selecCircle = ringObject.GetComponent<engine::Renderer>();
                // Two looks for one ring: index 0 is the plain material and index 1 the golden
                // one, in the same tint as the bonus item. Swapping the entries would swap the
                // looks.
                plate.selecMaterials[0].name = "ring";
                plate.selecMaterials[1].name = "ring_super";
                plate.selecMaterials[1].color = engine::Rgba(1.0f, 0.85f, 0.1f);
                // Hidden from the start, so a fresh ingredient does not look selected. The
                // renderer pointer taken above stays usable while the ring is inactive.
                ringObject.SetActive(false);
                auto& item = root.AddComponent<Item>();
                item.plate = &plate;
                item.linkCollider = &link;
                item.tankCollider = &tankBody;
            }};
        // The settings keep the address of the stored template, so the entry must neither move nor
        // be erased while they are in use.
        ingredients_._items[kind.type] = &itemTemplates[kind.type];
        ingredients_._itemIcons[kind.type] = engine::Sprite{std::string("icon_") + std::string(ItemTypeName(kind.type))};
        ingredients_._itemColors[kind.type] = kind.color;
    }
    ingredients_._moveTime = 0.6f;
    // All five curves run from 0 at time 0 to 1 at time 1, so they expect progress as a fraction,
    // not seconds. Halfway, both shapes give 0.5; the eased ones start and end more slowly than
    // the linear ones.
    ingredients_._jumpCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    ingredients_._scaleEase = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    ingredients_._throwScaleCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    ingredients_._throwHeightCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    ingredients_._bonusScaleEase = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
}

void GameContent::BuildEffects() {
    // Returns a template by value whose inner function copies both times, because the parameters
    // are gone when it runs. A particle born at the very end of a 0.2 second effect still has its
    // 0.4 seconds to live, so the whole can last 0.6 seconds; the bonus effect can last 0.9.
    auto effect = [](const char* name, float duration, float lifetime) {
        return engine::Template{name, [duration, lifetime](GameObject& root) {
                                    auto& fx = root.AddComponent<engine::ParticleEffect>();
                                    fx.duration = duration;
                                    fx.startLifetime = lifetime;
                                    fx.notifyWhenStopped = true;
                                    root.AddComponent<PooledParticleSystem>();
                                }};
    };
    selectFxTemplate = effect("SelectFX", 0.2f, 0.4f);
    tapFxTemplate = effect("TapFX", 0.2f, 0.4f);
    bonusFxTemplate = effect("BonusFX", 0.3f, 0.6f);
    ingredients_._selectFX = &selectFxTemplate;
    ingredients_._tapFX = &tapFxTemplate;
    ingredients_._bonusFX = &bonusFxTemplate;
}

void GameContent::BuildTank() {
    const engine::Mesh* tankModel = Mesh("tank");
    itemPopUpTemplate = {"ItemPopUp", [](GameObject& root) {
                             auto& rect = root.AddComponent<engine::RectTransform>();
                             rect.SetSizeDelta({120.0f, 120.0f});
                             auto& popUp = root.AddComponent<ItemPopUp>();
                             // Adds one square child widget of the pop-up. Capturing `root` by
                             // reference is fine here, as the helper is used only during this
                             // call.
                             auto part = [&root](const char* name, engine::Vec2 position,
                                                 float size) -> GameObject& {
                                 GameObject& o = root.GetScene().CreateObject(name, &root.GetTransform());
                                 auto& r = o.AddComponent<engine::RectTransform>();
                                 r.SetSizeDelta({size, size});
                                 r.SetAnchoredPosition(position);
                                 return o;
                             };
                             auto& back = part("Background", {0.0f, 0.0f}, 130.0f).AddComponent<engine::Image>();
                             back.sprite = engine::Sprite{"popup"};
                             popUp.iconBackground = &back;
                             // No sprite is set here, and no text for the count below: both depend
                             // on the ingredient shown, while the background and the check mark
                             // are the same for every pop-up.
                             popUp.iconImage = &part("Icon", {0.0f, 8.0f}, 96.0f).AddComponent<engine::Image>();
                             auto& count = part("Count", {40.0f, -42.0f}, 70.0f).AddComponent<engine::TextLabel>();
                             count.color = engine::Rgba::White();
                             count.fontSize = 54.0f;
                             popUp.nbText = &count;
                             auto& check = part("Check", {42.0f, 42.0f}, 64.0f).AddComponent<engine::Image>();
                             check.sprite = engine::Sprite{"check_mark"};
                             popUp.checkMark = &check;
                         }};
    // The tank's function captures this address, so it uses whatever the member holds when a tank
    // is built.
    const engine::Template* popUps = &itemPopUpTemplate;
    tankTemplate = {"Tank", [tankModel, popUps](GameObject& root) {
                        auto& tank = root.AddComponent<Tank>();
                        tank.offsetRange = {0.3f, 0.3f};
                        // The last colour value is the opacity: at 0.6 the ingredients inside show
                        // through the tank.
                        AddModel(root, "Model", tankModel, engine::Rgba(0.75f, 0.85f, 0.9f, 0.6f));
                        GameObject& aim = root.GetScene().CreateObject("AimingPoint", &root.GetTransform());
                        aim.GetTransform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
                        tank.aimingPoint = &aim;
                        // The container: a floor and four walls that thrown ingredients rest in.
                        const float w = kTankHalfWidth;
                        const float h = kTankWallHeight;
                        struct Wall {
                            Vec3 center;
                            Vec3 size;
                        };
                        // Each box is 0.1 thick and shifted outward by half of that, so the inside
                        // stays exact: the floor spans -0.1 to 0 in height, and the walls' inner
                        // faces lie at `w` from the centre. The floor is 0.2 wider than the
                        // inside, reaching the walls' outer faces.
                        const Wall walls[] = {{{0, -0.05f, 0}, {2 * w + 0.2f, 0.1f, 2 * w + 0.2f}},
                                              {{-w - 0.05f, h / 2, 0}, {0.1f, h, 2 * w}},
                                              {{w + 0.05f, h / 2, 0}, {0.1f, h, 2 * w}},
                                              {{0, h / 2, -w - 0.05f}, {2 * w, h, 0.1f}},
                                              {{0, h / 2, w + 0.05f}, {2 * w, h, 0.1f}}};
                        // These boxes are solid, not triggers, and the object is not put on the
                        // blocks' layer: there, ConfigurePhysics would let ingredients drop
                        // straight through.
                        GameObject& container = root.GetScene().CreateObject("Container", &root.GetTransform());
                        for (const Wall& wall : walls) {
                            auto& box = container.AddComponent<engine::BoxCollider>();
                            box.SetCenter(wall.center);
                            box.SetSize(wall.size);
                        }
                        GameObject& popUpGroup = root.GetScene().CreateObject("PopUps", &root.GetTransform());
                        auto& manager = popUpGroup.AddComponent<TankPopUpManager>();
                        manager.itemPopUpTemplate = popUps;
                        tank.tankPopUpManager = &manager;
                    }};
}

}  // namespace game::scene
