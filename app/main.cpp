// belt-bistro: the game and its designer tools.

#include "app/commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>

int main(int argc, char** argv) {
    CLI::App app{"Belt Bistro: a conveyor-belt linking puzzle game", "belt-bistro"};
    app.set_version_flag("--version", std::string("belt-bistro ") + BELT_VERSION);
    app.require_subcommand(0, 1);

    app::CheckLevelsOptions checkLevels;
    CLI::App* check = app.add_subcommand(
        "check-levels", "Load every level of the level list and report one line per level");
    check->add_option("--assets", checkLevels.assets, "Assets folder (default: the game's assets/)");

    app::AutoplayOptions autoplay;
    CLI::App* play = app.add_subcommand("autoplay", "Play the game headless with a bot that uses the touch input");
    play->add_option("--assets", autoplay.assets, "Assets folder (default: the game's assets/)");
    play->add_option("--prefs", autoplay.prefs, "Preferences file (default: the player's data folder)");
    play->add_option("--analytics", autoplay.analytics, "Analytics JSON-lines file (default: beside the preferences)");
    play->add_option("--levels", autoplay.levels, "Levels to finish")->check(CLI::Range(1, std::numeric_limits<int>::max()));
    play->add_option("--seed", autoplay.seed, "Seed of the global random generator (reproducible runs)");
    play->add_flag("--json", autoplay.json, "One JSON object per line");
    play->add_flag("--browse", autoplay.browse, "Start at Home and browse the home screen by touch, playing one level from the list");

    app::GenerateLevelsOptions generate;
    CLI::App* gen = app.add_subcommand("generate-levels", "Rewrite the levels of a procedural level flow with drawn maps, recipes and moves");
    gen->add_option("--assets", generate.assets, "Assets folder (default: the game's assets/)");
    gen->add_option("--flow", generate.flow, "Name of the flow asset (default: the only one in flows/)");
    gen->add_option("--seed", generate.seed, "Seed for a reproducible run (default: the clock)");
    gen->add_flag("--dry-run", generate.dryRun, "Print what would change and write nothing");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Bad arguments exit with 2, after CLI11's own message.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (check->parsed()) return app::RunCheckLevels(checkLevels);
    if (play->parsed()) return app::RunAutoplay(autoplay);
    if (gen->parsed()) return app::RunGenerateLevels(generate);
    std::fputs(app.help().c_str(), stdout);
    return 0;
}
