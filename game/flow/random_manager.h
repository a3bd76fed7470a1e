#pragma once

#include "engine/random/random.h"
#include "game/flow/singleton_component.h"

#include <optional>

namespace game {

class LevelData;

// Holds the seeded random generator of the current level, renewed at every level load.
class RandomManager : public SingletonComponent<RandomManager> {
public:
    // A new generator seeded with the level's seed: loading a level again replays its draws.
    void Initialize(const LevelData& levelData);
    // The generator of the registered instance; null before the first load.
    static engine::DeterministicRng* RNG();
    // Uniform in [min, max).
    float NextFloat(float min, float max);

private:
    std::optional<engine::DeterministicRng> _rng;
};

}  // namespace game
