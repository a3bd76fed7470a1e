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

    app::GenerateLevelsOptions generate;
    CLI::App* gen = app.add_subcommand("generate-levels", "Rewrite the levels of a procedural level flow with drawn maps, recipes and moves");
    gen->add_option("--assets", generate.assets, "Assets folder (default: the game's assets/)");
    gen->add_option("--flow", generate.flow, "Name of the flow asset (default: the only one in flows/)");
    gen->add_option("--seed", generate.seed, "Seed for a reproducible run (default: the clock)");
    gen->add_flag("--dry-run", generate.dryRun, "Print what would change and write nothing");

    app::SimulateOptions simulate;
    CLI::App* sim = app.add_subcommand("simulate", "Play levels many times with the bot and measure how hard they are");
    sim->add_option("--assets", simulate.assets, "Assets folder (default: the game's assets/)");
    sim->add_option("--levels", simulate.levels, "Comma-separated level names or list indexes, or all (default)");
    sim->add_option("--runs", simulate.runs, "Plays of each level (default 50)")->check(CLI::Range(1, 1000000));
    sim->add_option("--jobs", simulate.jobs, "Worker processes (default: the number of cores)")->check(CLI::Range(1, 4096));
    sim->add_option("--seed", simulate.seed, "Seed the runs' own seeds derive from (default 1)");
    sim->add_flag("--json", simulate.json, "A JSON summary instead of the table");
    sim->add_option("--plot", simulate.plot, "Also write an SVG chart of the win rates to this file");
    sim->add_option("--skill", simulate.skill, "careful (default), average or careless, then ,key=value overrides");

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
    if (sim->parsed()) return app::RunSimulate(simulate);
    std::fputs(app.help().c_str(), stdout);
    return 0;
}
