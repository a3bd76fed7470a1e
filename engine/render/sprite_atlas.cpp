/*
 * Packs pictures into one square image in shelves: left to right, then a new row below the tallest
 * picture of the last. Add copies the pixels and records an entry with its uv range, which Find
 * looks up by name. The constructor adds the white picture first, as White() relies on entry 0,
 * and then the fallback panel. Space is never reclaimed, so replacing a picture takes new room.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
constexpr int kPadding = 2;  // keeps filtering from bleeding between pictures
constexpr std::string_view kFallbackName = "atlas_fallback_panel";
}  // namespace

SpriteAtlas::SpriteAtlas(int size) : image_(size, size) {
    SpriteImage white(8, 8);
    // A distance of -100 counts as deep inside, so every pixel gets full coverage.
    white.Fill([](Vec2) { return -100.0f; }, Rgba::White());
    // The atlas must be at least 10 pixels a side (8 plus padding), because the code below uses
    // the entry this adds.
    Add("", white, Vec4(0.0f));
    // Sample the white picture's middle only, so that its edges never fade.
    Entry& e = entries_.front();
    const Vec2 texel(1.0f / static_cast<float>(size));
    e.uvMin += texel * 2.0f;
    e.uvMax -= texel * 2.0f;

    // Light grey, so that a tint still shows, with a darker rim that says "a panel".
    SpriteImage panel(64, 64);
    const Vec2 c(32.0f);
    auto body = [c](Vec2 p) { return sdf::RoundedBox(p, c, Vec2(29.0f), 16.0f); };
    panel.Fill(body, Rgba(0.55f, 0.55f, 0.58f, 0.9f));
    // Adding 4 to the distance shrinks the shape by 4 pixels, which leaves the darker fill showing
    // as the rim.
    panel.Fill([&](Vec2 p) { return body(p) + 4.0f; }, Rgba(0.86f, 0.86f, 0.88f, 1.0f));
    // If the panel doesn't fit, fallback_ stays 0, the white picture.
    if (Add(std::string(kFallbackName), panel, Vec4(24.0f))) fallback_ = entries_.size() - 1;
}

bool SpriteAtlas::SetFallback(std::string_view name) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) {
            fallback_ = i;
            return true;
        }
    return false;
}

bool SpriteAtlas::Add(const std::string& name, const SpriteImage& picture, Vec4 border) {
    const int w = picture.Width();
    const int h = picture.Height();
    if (w <= 0 || h <= 0) return false;
    // A picture 64 wide takes 66 with its padding, so an empty shelf of 2048 holds 31 of them
    // (2046).
    if (shelfX_ + w + kPadding > image_.Width()) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (w + kPadding > image_.Width() || shelfY_ + h + kPadding > image_.Height()) return false;
    const int x0 = shelfX_ + kPadding;
    const int y0 = shelfY_ + kPadding;
    std::uint8_t* dst = image_.Data();
    for (int y = 0; y < h; ++y)
        std::memcpy(
            &dst[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(image_.Width()) +
                  static_cast<std::size_t>(x0)) *
                 4],
            &picture.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4],
            static_cast<std::size_t>(w) * 4);
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);

    // One divisor serves both axes because the atlas is square. A picture 64 wide at x0 = 12 in a
    // 2048 atlas spans u from 12/2048 to 76/2048.
    const float size = static_cast<float>(image_.Width());
    Entry entry;
    entry.name = name;
    entry.uvMin = Vec2(static_cast<float>(x0), static_cast<float>(y0)) / size;
    entry.uvMax = Vec2(static_cast<float>(x0 + w), static_cast<float>(y0 + h)) / size;
    entry.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    entry.border = border;
    // A repeated name overwrites its entry in place, so fallback_ and other indices still hold,
    // but caption settings return to their defaults. Appending may move the entries, which
    // invalidates pointers from Find.
    if (Entry* existing = Find(name); existing != nullptr && !name.empty())
        *existing = std::move(entry);
    else
        entries_.push_back(std::move(entry));
    return true;
}

SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view name) {
    for (Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view name) const {
    return const_cast<SpriteAtlas*>(this)->Find(name);
}

const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view name, std::string_view suffix) const {
    for (const Entry& e : entries_) {
        const std::string_view n = e.name;
        if (n.size() == name.size() + suffix.size() && n.substr(0, name.size()) == name &&
            n.substr(name.size()) == suffix)
            return &e;
    }
    return nullptr;
}

}  // namespace engine
