/*
 * Keeps one generator, which Initialize replaces, and gives access to it through a static pointer
 * or as floats within a range.
 */
#include "game/flow/random_manager.h"

#include "engine/core/ref.h"
#include "game/flow/level_data.h"

#include <cmath>
#include <stdexcept>

namespace game {

void RandomManager::Initialize(const LevelData& levelData) {
    _rng.emplace(engine::DeterministicRng::FromSeed(levelData.Seed()));
}

engine::DeterministicRng* RandomManager::RNG() {
    RandomManager* instance = Instance();
    // Null covers both a missing instance and one not yet initialized, whereas NextFloat throws
    // without a generator.
    if (instance == nullptr || !instance->_rng) return nullptr;
    return &*instance->_rng;
}

float RandomManager::NextFloat(float min, float max) {
    if (!_rng) throw std::logic_error("RandomManager has no generator before the first level load");
    const double t = _rng->NextDouble();
    const auto value = static_cast<float>(t * (static_cast<double>(max) - min) + min);
    // Rounding to float can land on `max` itself; the range stops short of it.
    if (value == max && max != min) return std::nextafter(max, min);
    return value;
}

}  // namespace game
