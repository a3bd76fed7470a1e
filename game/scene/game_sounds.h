#pragma once

namespace engine {
class Mixer;
}

namespace game::scene {

// The game's sounds, made in code at start-up, under the clip names the scene plays:
// "note_1".."note_7" (the link counter: a count of k plays note k, the k-th step up a major
// scale), "link" and "super_link" (a finished link), and the interface's "click", "win", "loss".
void BuildGameSounds(engine::Mixer& mixer);

inline constexpr int kCountNotes = 7;
// The pitch of "note_k" for k in 1..kCountNotes.
float CountNoteHz(int k);

}  // namespace game::scene
