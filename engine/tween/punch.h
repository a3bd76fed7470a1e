#pragma once

namespace engine {

// Offset of a punch, as a fraction of its strength, at fraction t (0..1) of its duration:
// `vibrato` full oscillations whose amplitude decays linearly to 0, the swings back past the
// start scaled by `elasticity` (0..1). Exactly 0 at and beyond both ends.
float PunchWave(float t, int vibrato, float elasticity);

}  // namespace engine
