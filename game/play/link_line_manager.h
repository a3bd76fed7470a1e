#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/gradient.h"

#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// Draws a line just under the linked ingredients, following them as they move.
class LinkLineManager : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    // 0 colours an ordinary link, 2 a super link.
    std::vector<engine::Gradient> gradients = std::vector<engine::Gradient>(2);
    std::vector<engine::Ref<engine::GameObject>> linkedPoints;

    void AddPoint(engine::GameObject& point);
    void RemovePoint(engine::GameObject& point);
    void ClearPoints();
    void SetValid(bool) {}
    void UpdateSuperLink(bool isSuperLink);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void SyncCount();
};

}  // namespace game
