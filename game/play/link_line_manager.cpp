/*
 * Keeps the linked objects in order and has the line renderer draw through them. Each change to
 * the list goes through SyncCount, which gives the renderer as many positions as there are points.
 * The positions themselves are written in OnUpdate, so a new point gets its place at the next
 * update.
 */
#include "game/play/link_line_manager.h"

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"

#include <algorithm>

namespace game {

void LinkLineManager::OnStart() {
    // Room for a long link, so that linking does not take memory in the middle of play.
    constexpr std::size_t kLongLink = 64;
    linkedPoints.reserve(kLongLink);
    if (engine::LineRenderer* line = lineRenderer.Get()) line->ReservePositions(kLongLink);
}

void LinkLineManager::AddPoint(engine::GameObject& point) {
    linkedPoints.emplace_back(&point);
    SyncCount();
}

// Later points move up one place, so the line joins the neighbours of the removed one. An object
// that is not in the list leaves it unchanged.
void LinkLineManager::RemovePoint(engine::GameObject& point) {
    auto it = std::find(linkedPoints.begin(), linkedPoints.end(), &point);
    if (it != linkedPoints.end()) linkedPoints.erase(it);
    SyncCount();
}

void LinkLineManager::ClearPoints() {
    linkedPoints.clear();
    SyncCount();
}

void LinkLineManager::SyncCount() {
    if (engine::LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(static_cast<int>(linkedPoints.size()));
}

void LinkLineManager::UpdateSuperLink(bool isSuperLink) {
    engine::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr) return;
    const std::size_t entry = isSuperLink ? 2 : 0;
    if (entry < gradients.size()) line->SetColorGradient(gradients[entry]);
    line->SetWidthMultiplier(isSuperLink ? 2.0f : 1.3f);
}

void LinkLineManager::OnUpdate() {
    engine::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr) return;
    // Takes the smaller count, so neither the list nor the renderer is indexed past its end.
    const int n = std::min(line->PositionCount(), static_cast<int>(linkedPoints.size()));
    for (int i = 0; i < n; ++i) {
        // A point whose object is gone is skipped and its position on the line is left as it was.
        if (engine::GameObject* p = linkedPoints[static_cast<std::size_t>(i)].Get())
            line->SetPosition(i, p->GetTransform().Position() - engine::Vec3(0.0f, 0.1f, 0.0f));
    }
}

}  // namespace game
