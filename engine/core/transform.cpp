#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {
std::uint64_t NextStamp() {
    // Monotonic across the process; only compared for "has it grown".
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

void Transform::Touch() { Stamp(NextStamp()); }

// Handed down at once, so that asking is one read rather than a walk up the parents: a moving
// carrier has one rider below it, and the roots with many descendants hardly ever move.
void Transform::Stamp(std::uint64_t stamp) {
    stamp_ = stamp;
    // Most children are leaves (models, rings): stamped here without a call of their own.
    for (Transform* c : children_) {
        c->stamp_ = stamp;
        if (!c->children_.empty()) c->Stamp(stamp);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent != nullptr && parent->IsChildOf(*this)) return;  // would make a cycle
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    if (parent_ != nullptr) {
        // From the back: children taken away newest first (a board cleared back into its pools)
        // are found at once and leave nothing to shift.
        auto& siblings = parent_->children_;
        const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
        if (at != siblings.rend()) siblings.erase(std::next(at).base());
    }
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent_ != nullptr ? parent_->LossyScale() : Vec3(1.0f);
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    Touch();
    owner_.OnParentChanged();
}

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_.Name() == name) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p != nullptr; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorld() const {
    return parent_ != nullptr ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
    if (parent_ == nullptr) return localPosition_;
    // Asked several times a step of every carrier (its belt, its rider, the bot); kept until
    // this transform or one above it changes.
    if (positionStamp_ == stamp_) return position_;
    // Walk up without building matrices; a plain parent (a carrier's spawner) only shifts.
    Vec3 p = localPosition_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        if (t->Plain()) {
            p = t->localPosition_ + p;
        } else {
            p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
        }
    }
    position_ = p;
    positionStamp_ = stamp_;
    return p;
}

void Transform::SetPosition(const Vec3& world) {
    PlaceAt(world);
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    PlaceAt(position);
    TurnTo(rotation);
    Touch();
}

void Transform::PlaceAt(const Vec3& world) {
    if (parent_ == nullptr) {
        localPosition_ = world;
    } else if (UnturnedAndUnscaled(*parent_)) {
        // Carriers under their spawner: the inverse below comes to this difference.
        localPosition_ = world - parent_->Position();
    } else {
        const Vec3 scale = parent_->LossyScale();
        if (scale.x == scale.y && scale.y == scale.z && scale.x != 0.0f) {
            // Uniform scales all the way up: invert without matrices.
            localPosition_ = glm::inverse(parent_->Rotation()) * (world - parent_->Position()) / scale.x;
        } else {
            localPosition_ = parent_->InverseTransformPoint(world);
        }
    }
}

bool Transform::UnturnedAndUnscaled(const Transform& t) {
    for (const Transform* above = &t; above != nullptr; above = above->parent_)
        if (!above->Plain()) return false;
    return true;
}

Quat Transform::Rotation() const {
    return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    TurnTo(world);
    Touch();
}

void Transform::TurnTo(const Quat& world) {
    const bool plain = parent_ == nullptr || UnturnedAndUnscaled(*parent_);
    localRotation_ = glm::normalize(plain ? world : glm::inverse(parent_->Rotation()) * world);
}

Vec3 Transform::LossyScale() const {
    return parent_ != nullptr ? parent_->LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::Rotate(const Vec3& axis, float degrees, bool localAxes) {
    const Quat turn = AngleAxis(degrees, axis);
    if (localAxes) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

}  // namespace engine
