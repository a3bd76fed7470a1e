// belt-bistro: the game and its designer tools.

#include "app/command_line.h"
#include "app/commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>

// Declares the commands and their options, parses the arguments and runs one command under
// RunGuarded, whose status becomes that of the process. CLI11 keeps references to the option
// structs below and fills them during app.parse, so they have to stay alive in this scope; values
// not given keep the defaults from commands.h.
int main(int argc, char** argv) {
    CLI::App app{"Belt Bistro: a conveyor-belt linking puzzle game", "belt-bistro"};
    app.set_version_flag("--version", std::string("belt-bistro ") + BELT_VERSION);
    // No command at all is allowed and leads to the window at the end of main; two commands in one
    // call are refused.
    app.require_subcommand(0, 1);

    app::CheckLevelsOptions checkLevels;
    CLI::App* check = app.add_subcommand(
        "check-levels", "Load every level of the level list and report one line per level");
    // The target is an optional, which stays without a value when the option is missing. That lets
    // PathGiven tell a missing --assets from an empty one.
    check->add_option("--assets", checkLevels.assets, "Assets folder (default: the game's assets/)");

    app::AutoplayOptions autoplay;
    // `play` is the autoplay command; the command named play is `window` below.
    CLI::App* play = app.add_subcommand("autoplay", "Play the game headless with a bot that uses the touch input");
    play->add_option("--assets", autoplay.assets, "Assets folder (default: the game's assets/)");
    play->add_option("--prefs", autoplay.prefs, "Preferences file (default: the player's data folder)");
    play->add_option("--analytics", autoplay.analytics, "Analytics JSON-lines file (default: beside the preferences)");
    // The range starts at 1, so 0 and negative counts are refused while parsing and RunAutoplay
    // need not handle them.
    play->add_option("--levels", autoplay.levels, "Levels to finish")->check(CLI::Range(1, std::numeric_limits<int>::max()));
    // CheckSeed sees the raw text before it is converted to a number, so -1, 0x10 or a value past
    // 64 bits gets its message. The second string only describes the range in the help.
    play->add_option("--seed", autoplay.seed,
                     "Seed of the global random generator (reproducible runs)")
        ->check(CLI::Validator(app::CheckSeed, "0..18446744073709551615"));
    play->add_flag("--json", autoplay.json, "One JSON object per line");
    play->add_flag("--browse", autoplay.browse, "Start at Home and browse the home screen by touch, playing one level from the list");

    app::GenerateLevelsOptions generate;
    CLI::App* gen = app.add_subcommand("generate-levels", "Rewrite the levels of a procedural level flow with drawn maps, recipes and moves");
    gen->add_option("--assets", generate.assets, "Assets folder (default: the game's assets/)");
    gen->add_option("--flow", generate.flow, "Name of the flow asset (default: the only one in flows/)");
    gen->add_option("--seed", generate.seed, "Seed for a reproducible run (default: the clock)")
        ->check(CLI::Validator(app::CheckSeed, "0..18446744073709551615"));
    gen->add_flag("--dry-run", generate.dryRun, "Print what would change and write nothing");

    app::NotificationsOptions notifications;
    CLI::App* reminders = app.add_subcommand("notifications", "List the reminders scheduled for when the player is away");
    reminders->add_option("--prefs", notifications.prefs, "Preferences file (default: the player's data folder)");

    app::ScreenshotOptions screenshot;
    CLI::App* shot = app.add_subcommand("screenshot", "Draw one frame of the game off screen and write it as a PNG");
    // The one option of the program that must be given: without it parsing fails and the status is
    // 2.
    shot->add_option("--out", screenshot.out, "PNG file to write")->required();
    shot->add_option("--assets", screenshot.assets, "Assets folder (default: the game's assets/)");
    // Only the lower bound can be checked here, as no assets are loaded while parsing.
    shot->add_option("--level", screenshot.level, "Level to load, by its index in the level list (default: as the game starts)")
        ->check(CLI::NonNegativeNumber);
    shot->add_option("--seconds", screenshot.seconds, "Game seconds to play before the picture (default 2)")
        ->check(CLI::Range(0.0, 3600.0));
    shot->add_flag("--bot", screenshot.bot, "Let the autoplay bot play meanwhile");
    shot->add_option("--seed", screenshot.seed, "Seed of the global random generator")
        ->check(CLI::Validator(app::CheckSeed, "0..18446744073709551615"));
    shot->add_option("--width", screenshot.width, "Picture width in pixels (default 540)")->check(CLI::Range(16, 8192));
    shot->add_option("--height", screenshot.height, "Picture height in pixels (default 960)")->check(CLI::Range(16, 8192));
    // The match is exact, so "Home" is refused. A new page has to be added to this set before the
    // command line lets it through.
    shot->add_option("--state", screenshot.state, "Page to show: ingame (default), home, endwin or endlose")
        ->check(CLI::IsMember({"ingame", "home", "endwin", "endlose"}));

    app::PlayOptions playWindow;
    CLI::App* window = app.add_subcommand("play", "Open the window and play (the default command)");
    window->add_option("--assets", playWindow.assets, "Assets folder (default: the game's assets/)");
    window->add_option("--prefs", playWindow.prefs, "Preferences file (default: the player's data folder)");
    window->add_option("--analytics", playWindow.analytics, "Analytics JSON-lines file (default: beside the preferences)");
    window->add_option("--width", playWindow.width, "Window width (default 540)")->check(CLI::Range(16, 8192));
    window->add_option("--height", playWindow.height, "Window height (default 960)")->check(CLI::Range(16, 8192));
    window->add_flag("--fullscreen", playWindow.fullscreen, "Fill the screen");
    window->add_flag("--mute", playWindow.mute, "No sound (the M key toggles it too)");
    window->add_flag("--bot", playWindow.bot, "Let the autoplay bot play on screen");
    window->add_option("--seed", playWindow.seed, "Seed of the global random generator")
        ->check(CLI::Validator(app::CheckSeed, "0..18446744073709551615"));
    // Unlike autoplay's count this has no default number, so RunPlay can tell that no limit was
    // asked for.
    window->add_option("--levels", playWindow.levels, "End the run after this many finished levels")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));

    app::SimulateOptions simulate;
    CLI::App* sim = app.add_subcommand("simulate", "Play levels many times with the bot and measure how hard they are");
    sim->add_option("--assets", simulate.assets, "Assets folder (default: the game's assets/)");
    sim->add_option("--levels", simulate.levels, "Comma-separated level names or list indexes, or all (default)");
    sim->add_option("--runs", simulate.runs, "Plays of each level (default 50)")->check(CLI::Range(1, 1000000));
    // The range applies only to a value that is given. The default 0, one worker per core, lies
    // outside it, so --jobs 0 is refused and the default is had by leaving the option out.
    sim->add_option("--jobs", simulate.jobs, "Worker processes (default: the number of cores)")->check(CLI::Range(1, 4096));
    sim->add_option("--seed", simulate.seed, "Seed the runs' own seeds derive from (default 1)")
        ->check(CLI::Validator(app::CheckSeed, "0..18446744073709551615"));
    sim->add_flag("--json", simulate.json, "A JSON summary instead of the table");
    sim->add_option("--plot", simulate.plot, "Also write an SVG chart of the win rates to this file");
    // Taken as free text: its syntax is not looked at while parsing, so that falls to RunSimulate.
    sim->add_option("--skill", simulate.skill, "careful (default), average or careless, then ,key=value overrides");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Bad arguments exit with 2, after CLI11's own message.
        const int code = app.exit(e);
        // --help and --version arrive as exceptions too, with code 0. CLI11's other codes are
        // folded into one: autoplay --levels 0, say, fails its range check and ends with
        // kExitUnusable.
        return code == 0 ? app::kExitOk : app::kExitUnusable;
    }

    // At most one command is parsed, so the order of these tests does not matter. `window` needs
    // no test: play given by name and no command at all both reach the last return.
    if (check->parsed())
        return app::RunGuarded("check-levels", [&] { return app::RunCheckLevels(checkLevels); });
    if (play->parsed())
        return app::RunGuarded("autoplay", [&] { return app::RunAutoplay(autoplay); });
    if (gen->parsed())
        return app::RunGuarded("generate-levels", [&] { return app::RunGenerateLevels(generate); });
    if (reminders->parsed())
        return app::RunGuarded("notifications", [&] { return app::RunNotifications(notifications); });
    if (shot->parsed())
        return app::RunGuarded("screenshot", [&] { return app::RunScreenshot(screenshot); });
    if (sim->parsed())
        return app::RunGuarded("simulate", [&] { return app::RunSimulate(simulate); });
    // No command plays in the window.
    return app::RunGuarded("play", [&] { return app::RunPlay(playWindow); });
}
