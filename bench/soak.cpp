// A long headless run in one process: the bot plays the shipped levels over and over (restart
// after a loss, continue after a win, back to the first level after the last), and the run
// reports what would show a leak or a slow growth: resident memory, pooled objects, live tweens
// and routines, and heap allocations per frame once the game is warm.
//
//   soak [--levels N] [--warmup W] [--assets DIR]
//
// Exit status 0 when every level ended, 1 when one ran past the bot's time limit, 2 on bad
// arguments or unusable assets. The figures are printed, not judged: goals are for people.

#include "bench/allocation_counter.h"

#include "engine/core/callback_list.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/random/random.h"
#include "engine/tween/tween_system.h"
#include "game/content/asset_database.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/flow/level_loader.h"
#include "game/flow/process_state.h"
#include "game/scene/autoplay_bot.h"
#include "game/scene/game_content.h"
#include "game/scene/game_scene.h"
#include "game/ui/home_level_selector.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Callback;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1.0e6;
}

struct Figures {
    double rssMb = 0.0;
    std::size_t objects = 0;
    std::size_t pooledCarriers = 0;
    std::size_t pooledIngredients = 0;
    std::size_t pooledBlocks = 0;
    std::size_t pooledEffects = 0;
    std::size_t tweensLive = 0;
    std::size_t tweenSlots = 0;
    std::size_t routines = 0;
};

Figures Measure(game::scene::GameScene& game, game::scene::GameContent& content) {
    engine::Scene& scene = game.Scene();
    engine::ObjectPool& pool = scene.Pool();
    Figures f;
    f.rssMb = ResidentMegabytes();
    f.objects = scene.ObjectCount();
    f.pooledCarriers = pool.InactiveCount(content.carrierTemplate);
    for (const auto& [type, tmpl] : content.itemTemplates)
        f.pooledIngredients += pool.InactiveCount(tmpl);
    for (const engine::Template* tmpl : {&content.beltTemplate, &content.spawnerTemplate,
                                         &content.binTemplate, &content.fillerTemplate}) {
        f.pooledBlocks += pool.InactiveCount(*tmpl);
    }
    for (const engine::Template* tmpl : {&content.selectFxTemplate, &content.tapFxTemplate,
                                         &content.bonusFxTemplate, &content.itemPopUpTemplate}) {
        f.pooledEffects += pool.InactiveCount(*tmpl);
    }
    if (engine::TweenSystem* tweens = engine::TweenSystem::Find(scene)) {
        f.tweensLive = tweens->LiveCount();
        f.tweenSlots = tweens->Capacity();
    }
    f.routines = scene.Routines().Count();
    return f;
}

void Print(const char* when, int levels, const Figures& f) {
    std::printf(
        "%-8s levels=%-5d rss_mb=%.2f objects=%zu pooled: carriers=%zu ingredients=%zu "
        "blocks=%zu effects=%zu tweens_live=%zu tween_slots=%zu routines=%zu\n",
        when, levels, f.rssMb, f.objects, f.pooledCarriers, f.pooledIngredients, f.pooledBlocks,
        f.pooledEffects, f.tweensLive, f.tweenSlots, f.routines);
}

// Heap allocations of the measured frames: the game's own frame (steady play only) and the bot's
// thinking, which is the test driver and not the game.
struct Tally {
    std::uint64_t frames = 0;
    std::uint64_t steadyFrames = 0;
    std::uint64_t framesAllocating = 0;
    std::uint64_t allocations = 0;
    std::uint64_t mostInOneFrame = 0;
    std::uint64_t botAllocations = 0;

    void Add(bool steady, std::uint64_t frameAllocations, std::uint64_t bot) {
        ++frames;
        botAllocations += bot;
        if (!steady) return;
        ++steadyFrames;
        allocations += frameAllocations;
        if (frameAllocations > 0) ++framesAllocating;
        mostInOneFrame = std::max(mostInOneFrame, frameAllocations);
    }
    void Print() const {
        const auto per = [](std::uint64_t n, std::uint64_t d) {
            return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0;
        };
        std::printf(
            "steady_frames=%llu allocations_per_steady_frame=%.4f frames_allocating=%llu "
            "most_in_one_frame=%llu bot_allocations_per_frame=%.2f\n",
            static_cast<unsigned long long>(steadyFrames), per(allocations, steadyFrames),
            static_cast<unsigned long long>(framesAllocating),
            static_cast<unsigned long long>(mostInOneFrame), per(botAllocations, frames));
    }
};

// Counts the ends and loads of levels, and sends the player back to the first level when the
// last one of the list was won (continue then loads nothing).
class Run {
public:
    Run(game::LevelDataContainer& levels, const double& now) : levels_(levels), now_(now) {
        game::LevelLoader::OnLoadLevelData.Subscribe(
            Callback<void(game::LevelData*)>::Bind<&Run::OnLoad>(this));
        game::LevelController::LevelCleared.Subscribe(
            Callback<void(game::LevelData*, game::LevelController*)>::Bind<&Run::OnEnd>(this));
        game::LevelController::LevelFailed.Subscribe(
            Callback<void(game::LevelData*, game::LevelController*)>::Bind<&Run::OnEnd>(this));
    }
    ~Run() {
        game::LevelLoader::OnLoadLevelData.Unsubscribe(
            Callback<void(game::LevelData*)>::Bind<&Run::OnLoad>(this));
        game::LevelController::LevelCleared.Unsubscribe(
            Callback<void(game::LevelData*, game::LevelController*)>::Bind<&Run::OnEnd>(this));
        game::LevelController::LevelFailed.Unsubscribe(
            Callback<void(game::LevelData*, game::LevelController*)>::Bind<&Run::OnEnd>(this));
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int finished = 0;
    int loads = 0;
    int restartsFromTheFirstLevel = 0;
    double lastLoadAt = 0.0;
    double lastEndAt = -1.0;
    // Set by a load or an end of level; the frame it happened in is not steady play.
    bool eventful = false;

    // Called every frame: after the bot's continue found no level, play the first one again.
    void BackToTheFirstLevelWhenTheListEnded(double now) {
        if (lastEndAt < lastLoadAt || now - lastEndAt < 8.0) return;
        if (game::GameManager::CurrentState() != game::GameState::EndWin) return;
        // The home screen's play button, which the headless scene does not build.
        ++restartsFromTheFirstLevel;
        engine::EventTestAccess::Raise(game::HomeLevelSelector::ClickedPlayButton,
                                       levels_.GetLevelData(0));
    }

private:
    void OnLoad(game::LevelData*) {
        ++loads;
        lastLoadAt = now_;
        eventful = true;
    }
    void OnEnd(game::LevelData*, game::LevelController*) {
        ++finished;
        lastEndAt = now_;
        eventful = true;
    }

    game::LevelDataContainer& levels_;
    const double& now_;  // the scene's game time
};

int Usage() {
    std::fputs("usage: soak [--levels N] [--warmup W] [--assets DIR]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 2000;
    int warmup = 40;
    std::string assetsDir = BELT_BENCH_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--levels") {
            levels = std::atoi(argv[++i]);
        } else if (arg == "--warmup") {
            warmup = std::atoi(argv[++i]);
        } else if (arg == "--assets") {
            assetsDir = argv[++i];
        } else {
            return Usage();
        }
    }
    if (levels < 1 || warmup < 0) return Usage();
    if (warmup >= levels) warmup = levels / 2;

    // Warnings and errors by text (the first few texts), kept without allocating for a repeat.
    struct Seen {
        engine::log::Level level;
        std::string text;
        int count;
    };
    std::vector<Seen> warnings;
    warnings.reserve(8);
    int otherWarnings = 0;
    engine::log::SetSink([&](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Info) return;
        for (Seen& seen : warnings) {
            if (seen.level == level && seen.text == text) {
                ++seen.count;
                return;
            }
        }
        if (warnings.size() < warnings.capacity()) {
            warnings.push_back({level, std::string(text), 1});
        } else {
            ++otherWarnings;
        }
    });
    engine::Prefs::OpenInMemory();
    engine::Random::Seed(1);
    int status = 0;
    {
        game::content::AssetDatabase assets;
        assets.LoadAll(assetsDir);
        if (assets.MainLevels().Count() == 0 ||
            assets.MainLevels().GetLevelData(0)->GetBlockSetting() == nullptr) {
            std::fprintf(stderr, "soak: %s has no playable level\n", assetsDir.c_str());
            return 2;
        }
        game::scene::GameContent content(assets.MainLevels().GetLevelData(0)->GetBlockSetting());
        game::scene::GameScene game(assets, content);
        game::scene::AutoplayBot bot(game);
        const double& now = game.Scene().Time().time;
        Run run(assets.MainLevels(), now);
        const float dt = 1.0f / bot.frameRate;

        Print("start", 0, Measure(game, content));
        game.Scene().Start();
        Figures warm;
        Tally tally;
        while (run.finished < levels) {
            if (run.finished == warmup && tally.frames == 0) {
                warm = Measure(game, content);
                Print("warm", run.finished, warm);
            }
            const bool measuring = run.finished >= warmup;
            run.eventful = false;
            const std::uint64_t beforeThink = bench::gAllocations;
            bot.Think();
            run.BackToTheFirstLevelWhenTheListEnded(now);
            const std::uint64_t beforeFrame = bench::gAllocations;
            game.Scene().Frame(dt);
            const std::uint64_t made = bench::gAllocations - beforeFrame;
            if (measuring) {
                // Steady play: a level running, no load or end of level in this frame.
                const bool steady = game::GameManager::CurrentState() == game::GameState::InGame &&
                                    !run.eventful && now - run.lastLoadAt > 1.0;
                tally.Add(steady, made, beforeFrame - beforeThink);
            }
            if (now - std::max(run.lastLoadAt, run.lastEndAt) > bot.levelTimeLimit) {
                std::fprintf(stderr, "soak: level %d did not end within the bot's time limit\n",
                             run.finished);
                status = 1;
                break;
            }
        }
        const Figures end = Measure(game, content);
        Print("end", run.finished, end);
        std::printf(
            "rss_growth_after_warmup_mb=%.2f levels=%d loads=%d back_to_first_level=%d "
            "game_hours=%.2f\n",
            end.rssMb - warm.rssMb, run.finished, run.loads, run.restartsFromTheFirstLevel,
            now / 3600.0);
        tally.Print();
        for (const Seen& seen : warnings) {
            std::printf("%6d x %s: %s\n", seen.count,
                        std::string(engine::log::LevelName(seen.level)).c_str(), seen.text.c_str());
        }
        if (otherWarnings > 0) std::printf("%6d x other warnings and errors\n", otherWarnings);
    }
    game::ProcessStateReset::ResetAll();
    engine::log::SetSink(nullptr);
    engine::Prefs::Close();
    return status;
}
