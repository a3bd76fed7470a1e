/*
 * Renders finished level reports as a text table, a JSON object and an SVG chart. FormatTable,
 * ToJson and PlotSvg each walk the reports in order, skip those with failures and read the figures
 * already worked out, without changing them. The rates stay fractions of 1 and become percentages
 * or pixels only where they are written. PlotSvg takes its colours and target bands from kBands
 * and builds the picture back to front, since later SVG elements are painted over earlier ones.
 */
#include "game/sim/simulation_report.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace game::sim {

namespace {

std::string Fixed(const std::optional<double>& v, int decimals) {
    // The inner braces take the precision from the second argument, so 2.5 with 2 decimals gives
    // "2.50".
    return v ? fmt::format("{:.{}f}", *v, decimals) : std::string("-");
}

nlohmann::ordered_json Rounded(const std::optional<double>& v, int decimals) {
    if (!v) return nullptr;
    const double scale = std::pow(10.0, decimals);
    // Two wins in three runs with 4 decimals: 6666.67 rounds to 6667 and gives 0.6667. A plain
    // double such as winRate arrives as an optional that has a value.
    return std::round(*v * scale) / scale;
}

// A target range of win rates as fractions. The difficulty must be spelled as CanonicalDifficulty
// gives it, since ColourOf compares exactly.
struct Band {
    const char* difficulty;
    const char* colour;
    double low;
    double high;
    const char* label;
};
// Medium ends at 0.85 and Easy starts at 0.90, so the chart has a plain strip between them. Each
// label repeats its numbers as text and has to be changed with them.
constexpr std::array<Band, 3> kBands = {{
    {"Easy", "#3a9d5d", 0.90, 1.00, "Easy \u2265 90%"},
    {"Medium", "#e0a030", 0.60, 0.85, "Medium 60\u201385%"},
    {"Hard", "#d0453a", 0.30, 0.60, "Hard 30\u201360%"},
}};
constexpr const char* kOtherColour = "#888888";

const char* ColourOf(const std::string& difficulty) {
    for (const Band& b : kBands)
        if (difficulty == b.difficulty) return b.colour;
    return kOtherColour;
}

// Makes text fit for XML content and for quoted attribute values. Each input character is looked
// at once, so the ampersand of a replacement is not escaped again; the other bytes pass unchanged,
// which keeps UTF-8 intact.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string FormatTable(std::span<const LevelReport> reports) {
    std::size_t nameWidth = 5;
    for (const LevelReport& r : reports) nameWidth = std::max(nameWidth, r.name.size());
    std::string out = fmt::format(
        "{:>5}  {:<{}}  {:<10} {:>5} {:>5} {:>5} {:>6} {:>7}  {:<15} {:>9} {:>8} {:>11} {:>9}\n",
        "index", "level", nameWidth, "difficulty", "moves", "runs", "wins", "stalls", "win%",
        "95% interval", "left_med", "left_p10", "seconds_med", "ingr/move");
    for (const LevelReport& r : reports) {
        if (!r.failures.empty()) continue;
        const LevelFigures& f = r.figures;
        const std::string interval = fmt::format("[{:5.1f}, {:5.1f}]", f.winInterval.low * 100.0,
                                                 f.winInterval.high * 100.0);
        // The widths repeat those of the header line and must change together with them; the name
        // takes its width from the argument after it.
        out += fmt::format(
            "{:>5}  {:<{}}  {:<10} {:>5} {:>5} {:>5} {:>6} {:>7.1f}  {:<15} {:>9} {:>8} {:>11} "
            "{:>9}\n",
            r.index, r.name, nameWidth, r.difficulty.empty() ? "-" : r.difficulty, r.moves, f.runs,
            f.wins, f.stalls, f.winRate * 100.0, interval, Fixed(f.movesLeftMedian, 1),
            Fixed(f.movesLeftP10, 0), Fixed(f.gameSecondsMedian, 2),
            Fixed(f.ingredientsPerMove, 2));
    }
    return out;
}

nlohmann::ordered_json ToJson(std::span<const LevelReport> reports, int runs, std::uint64_t seed,
                              const scene::BotSkill& skill) {
    // Made an object at once so that no levels gives {} and not null; ordered_json keeps the
    // levels in report order.
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const LevelReport& r : reports) {
        if (!r.failures.empty()) continue;
        const LevelFigures& f = r.figures;
        // The name is the key, so a later report with the same name replaces the earlier one.
        levels[r.name] = {
            {"index", r.index},
            {"file", r.file},
            {"difficulty", r.difficulty.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(r.difficulty)},
            {"moves", r.moves},
            {"runs", f.runs},
            {"wins", f.wins},
            {"stalls", f.stalls},
            {"win_rate", Rounded(f.winRate, 4)},
            {"win_rate_low", Rounded(f.winInterval.low, 4)},
            {"win_rate_high", Rounded(f.winInterval.high, 4)},
            {"moves_left_median", Rounded(f.movesLeftMedian, 1)},
            {"moves_left_p10", Rounded(f.movesLeftP10, 0)},
            {"game_seconds_median", Rounded(f.gameSecondsMedian, 2)},
            {"ingredients_per_move", Rounded(f.ingredientsPerMove, 3)},
        };
    }
    return {
        {"runs", runs}, {"seed", seed}, {"skill", skill.ToString()}, {"levels", std::move(levels)}};
}

std::string PlotSvg(std::span<const LevelReport> reports, const std::string& title) {
    constexpr double kLeft = 60.0, kTop = 50.0, kPlotHeight = 300.0, kBottom = 150.0,
                     kRight = 170.0;
    constexpr double kStep = 40.0, kBar = 28.0;
    std::size_t shown = 0;
    for (const LevelReport& r : reports) shown += r.failures.empty() ? 1 : 0;
    // At least one step wide, so that the bands and grid lines still show without levels. Three
    // levels make a plot 120 wide in a picture of 350 by 500.
    const double plotWidth = kStep * static_cast<double>(std::max<std::size_t>(shown, 1));
    const double width = kLeft + plotWidth + kRight;
    const double height = kTop + kPlotHeight + kBottom;
    // SVG counts y downwards: rate 1 is at 50, 0.6 at 170 and 0 at 350.
    const auto y = [&](double rate) { return kTop + (1.0 - rate) * kPlotHeight; };

    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
        "viewBox=\"0 0 {0:.0f} {1:.0f}\" "
        "font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        "<text x=\"{2:.0f}\" y=\"24\" font-size=\"15\" font-weight=\"bold\">{3}</text>\n",
        width, height, kLeft, Escaped(title));
    for (const Band& b : kBands) {
        // y(b.high) is the upper edge: Medium runs from 95 to 170, a height of 75.
        svg += fmt::format(
            "<rect class=\"band\" data-difficulty=\"{}\" x=\"{:.1f}\" y=\"{:.1f}\" "
            "width=\"{:.1f}\" height=\"{:.1f}\" "
            "fill=\"{}\" fill-opacity=\"0.15\"/>\n",
            b.difficulty, kLeft, y(b.high), plotWidth, y(b.low) - y(b.high), b.colour);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"{}\">{}</text>\n",
                           kLeft + plotWidth + 8.0, (y(b.high) + y(b.low)) / 2.0 + 4.0, b.colour,
                           b.label);
    }
    for (int pct = 0; pct <= 100; pct += 25) {
        const double gy = y(pct / 100.0);
        svg += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#cccccc\"/>\n",
            kLeft, gy, kLeft + plotWidth, gy);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}%</text>\n",
                           kLeft - 6.0, gy + 4.0, pct);
    }
    double x = kLeft;
    for (const LevelReport& r : reports) {
        if (!r.failures.empty()) continue;
        const LevelFigures& f = r.figures;
        // A bar of 28 in a step of 40 leaves 6 on either side: the third level starts at 140, its
        // bar at 146, and its centre is 160.
        const double bx = x + (kStep - kBar) / 2.0;
        const double cx = x + kStep / 2.0;
        svg += fmt::format(
            "<rect class=\"bar\" data-level=\"{0}\" x=\"{1:.1f}\" y=\"{2:.1f}\" width=\"{3:.1f}\" "
            "height=\"{4:.1f}\" "
            "fill=\"{5}\" fill-opacity=\"0.85\"><title>{0}: {6:.1f}% won of {7} runs (95%: "
            "{8:.1f}\u2013{9:.1f}%)</title></rect>\n",
            Escaped(r.name), bx, y(f.winRate), kBar, f.winRate * kPlotHeight,
            ColourOf(r.difficulty), f.winRate * 100.0, f.runs, f.winInterval.low * 100.0,
            f.winInterval.high * 100.0);
        svg += fmt::format(
            "<line class=\"interval\" x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" "
            "stroke=\"#222222\" "
            "stroke-width=\"1.5\"/>\n",
            cx, y(f.winInterval.low), y(f.winInterval.high));
        // The name ends under the bar's centre and is turned about that same point, so it slants
        // down to the left.
        const double ly = kTop + kPlotHeight + 12.0;
        svg += fmt::format(
            "<text x=\"{0:.1f}\" y=\"{1:.1f}\" text-anchor=\"end\" transform=\"rotate(-50 {0:.1f} "
            "{1:.1f})\">{2}</text>\n",
            cx, ly, Escaped(r.name));
        // Not reached for a level that was skipped, so the bars leave no gap.
        x += kStep;
    }
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#000000\"/>\n",
        kLeft, kTop, kTop + kPlotHeight);
    // The first baseline is at 380, in the right margin; rows follow every 18, so the grey entry
    // after the loop lands at 434.
    double legendY = kTop + kPlotHeight + 30.0;
    const double legendX = kLeft + plotWidth + 8.0;
    for (const Band& b : kBands) {
        svg += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"12\" height=\"12\" fill=\"{}\"/>"
            "<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n",
            legendX, legendY - 10.0, b.colour, legendX + 18.0, legendY, b.difficulty);
        legendY += 18.0;
    }
    svg += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"12\" height=\"12\" fill=\"{}\"/>"
        "<text x=\"{:.1f}\" y=\"{:.1f}\">no difficulty</text>\n",
        legendX, legendY - 10.0, kOtherColour, legendX + 18.0, legendY);
    svg += "</svg>\n";
    return svg;
}

}  // namespace game::sim
