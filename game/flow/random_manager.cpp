#include "game/flow/random_manager.h"

#include "engine/core/ref.h"
#include "game/flow/level_data.h"

namespace game {

void RandomManager::Initialize(const LevelData& levelData) {
    _rng.emplace(engine::DeterministicRng::FromSeed(levelData.Seed()));
}

engine::DeterministicRng* RandomManager::RNG() {
    RandomManager* instance = Instance();
    if (instance == nullptr || !instance->_rng) return nullptr;
    return &*instance->_rng;
}

float RandomManager::NextFloat(float min, float max) {
    if (!_rng) throw std::logic_error("RandomManager has no generator before the first level load");
    return static_cast<float>(_rng->NextDouble()) * (max - min) + min;
}

}  // namespace game
