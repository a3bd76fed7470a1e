/*
 * Turns strings into outlined images packed into one GL texture, and returns where each lies and
 * how large to draw it. Text looks for an earlier rendering by key; on a miss Render draws the
 * string with SDL2_ttf, blends fill and outline on the CPU and uploads the result at the shelf
 * cursor. When the texture has no room left, Reset forgets the entries and packing starts again at
 * the top. Images returned before a Reset then point at space that later texts overwrite, so
 * callers should ask again rather than keep them.
 */
#include "engine/render/gl/text_cache.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
// Puts red in the top byte and alpha in the lowest. Clamping comes first so that a channel above 1
// cannot spill into its neighbour: (1, 0.5, 0, 1) becomes 0xFF8000FF.
std::uint32_t Pack(const Rgba& c) {
    auto b = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// Only narrows the search: different texts can share a hash, so Text compares the stored fields
// before it accepts a match.
std::uint64_t Key(std::string_view text, int size, std::uint32_t color, int wrap) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char ch : text) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(size)) * 1099511628211ull;
    h = (h ^ color) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(wrap)) * 1099511628211ull;
    return h;
}

constexpr int kPadding = 2;
}  // namespace

std::string TextCache::DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextCache::TextCache(const std::string& fontPath, int textureSize)
    : fontPath_(fontPath), textureSize_(textureSize) {
    // TTF_Init and TTF_Quit count: every cache holds one start.
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL2_ttf cannot start: ") + TTF_GetError());
    // Opening one size now reports a bad path here instead of at the first text. The message is
    // copied before TTF_Quit, which must be called by hand because the destructor does not run
    // when the constructor throws.
    if (Font(32) == nullptr) {
        const std::string why = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("cannot open the font " + fontPath + ": " + why);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(textureSize_) * static_cast<std::size_t>(textureSize_) * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSize_, textureSize_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entries_.reserve(256);
}

TextCache::~TextCache() {
    // The fonts have to be closed while SDL2_ttf is still running.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    TTF_Quit();
    glDeleteTextures(1, &texture_);
}

void TextCache::SetPixelScale(float scale) {
    // Image sizes are stored in interface pixels and hold for one scale only: size 20 at scale 1
    // and size 10 at scale 2 share a 20-pixel key, yet the second must be reported half as large.
    if (scale > 0.0f && scale != pixelScale_) {
        pixelScale_ = scale;
        Reset();
    }
}

TTF_Font* TextCache::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    // A failed open is not stored, so the next call for this size tries again.
    if (font != nullptr) fonts_.emplace(pixelSize, font);
    return font;
}

void TextCache::Reset() {
    entries_.clear();
    index_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

TextImage TextCache::Text(std::string_view text, float size, const Rgba& color, float wrapWidth) {
    // Size 14 at scale 1.5 asks for a 21-pixel font.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(size * pixelScale_)), 4, 400);
    const std::uint32_t packed = Pack(color);
    const int wrapPixels =
        wrapWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(wrapWidth * pixelScale_))) : 0;
    const std::uint64_t key = Key(text, pixelSize, packed, wrapPixels);
    auto [lo, hi] = index_.equal_range(key);
    for (auto it = lo; it != hi; ++it) {
        const Entry& e = entries_[it->second];
        if (e.pixelSize == pixelSize && e.color == packed && e.wrapPixels == wrapPixels &&
            e.text == text)
            return e.image;
    }
    Entry entry{std::string(text), pixelSize, packed, wrapPixels, {}};
    if (!Render(entry)) {
        // Emptying the texture helps only a text that fits in an empty one: a wider one would
        // empty it again and again, and the texts this frame already placed would be drawn
        // over. It is left out instead.
        if (!entry.tooLarge) Reset();
        if (entry.tooLarge || !Render(entry)) return {};
    }
    // The index holds positions, not pointers, because entries_ moves its elements when it grows.
    // size() is the position the push below fills, so the order of the two lines matters.
    index_.emplace(key, entries_.size());
    entries_.push_back(std::move(entry));
    return entries_.back().image;
}

bool TextCache::Render(Entry& entry) {
    TTF_Font* font = Font(entry.pixelSize);
    if (font == nullptr) return false;
    const SDL_Color fill{static_cast<Uint8>(entry.color >> 24),
                         static_cast<Uint8>(entry.color >> 16),
                         static_cast<Uint8>(entry.color >> 8), 255};
    // A light text gets a dark outline and a dark text a light one.
    const float luma = (0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b) / 255.0f;
    const SDL_Color edge = luma > 0.5f ? SDL_Color{40, 30, 25, 200} : SDL_Color{255, 255, 255, 210};
    const int outline = std::max(1, entry.pixelSize / 14);

    // A text with line breaks is drawn as centred lines.
    const bool lines = entry.wrapPixels > 0 || entry.text.find('\n') != std::string::npos;
    auto render = [&](SDL_Color color) {
        return lines ? TTF_RenderUTF8_Blended_Wrapped(font, entry.text.c_str(), color,
                                                      static_cast<Uint32>(entry.wrapPixels))
                     : TTF_RenderUTF8_Blended(font, entry.text.c_str(), color);
    };
    if (lines) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* body = render(fill);
    // The ring comes out larger than the body by the outline width on each side. The font is
    // shared through fonts_, so the outline goes back to 0 before another text uses it.
    TTF_SetFontOutline(font, outline);
    SDL_Surface* ring = render(edge);
    TTF_SetFontOutline(font, 0);
    // Returning true makes Text store the entry, so the same text is not rendered again at the
    // next request. SDL_FreeSurface accepts null.
    if (body == nullptr || ring == nullptr) {
        SDL_FreeSurface(body);
        SDL_FreeSurface(ring);
        return true;  // nothing to show (an empty or unrenderable text), not a full texture
    }
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order the
    // blend reads and GL_RGBA expects.
    SDL_Surface* a = SDL_ConvertSurfaceFormat(ring, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(body, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(body);
    SDL_FreeSurface(ring);
    if (a == nullptr || b == nullptr) {
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        return true;
    }
    const int w = a->w;
    const int h = a->h;
    bool placed = true;
    // Texts fill a shelf from left to right. With a 1024 texture and the cursor at 1000, a
    // 30-pixel text would end at 1032, so it opens a new shelf below the tallest text of this one.
    if (shelfX_ + w + kPadding > textureSize_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    // Padding is counted on both sides, so a text that passes fits at the start of an emptied
    // texture. The second try in Text relies on this.
    entry.tooLarge = w + 2 * kPadding > textureSize_ || h + 2 * kPadding > textureSize_;
    if (entry.tooLarge || shelfY_ + h + kPadding > textureSize_) placed = false;
    if (placed) {
        // The fill over the outline, premultiplied.
        scratch_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        for (int y = 0; y < h; ++y) {
            const auto* ra = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
            const auto* rb = static_cast<const std::uint8_t*>(b->pixels) + (y - outline) * b->pitch;
            for (int x = 0; x < w; ++x) {
                float src[4] = {0, 0, 0, 0};
                const int bx = x - outline;
                // Body pixel (0, 0) belongs at ring pixel (outline, outline); outside the body
                // only the ring contributes.
                if (y >= outline && y - outline < b->h && bx >= 0 && bx < b->w) {
                    const std::uint8_t* p = rb + bx * 4;
                    const float al = p[3] / 255.0f;
                    src[0] = p[0] / 255.0f * al;
                    src[1] = p[1] / 255.0f * al;
                    src[2] = p[2] / 255.0f * al;
                    src[3] = al;
                }
                const std::uint8_t* q = ra + x * 4;
                const float da = q[3] / 255.0f;
                const float dst[4] = {q[0] / 255.0f * da, q[1] / 255.0f * da, q[2] / 255.0f * da,
                                      da};
                std::uint8_t* o =
                    &scratch_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              4];
                // Premultiplied "over": a fill alpha of 0.5 on a ring alpha of 0.8 gives 0.5 + 0.8
                // * 0.5 = 0.9.
                for (int c = 0; c < 4; ++c)
                    o[c] = static_cast<std::uint8_t>(std::lround(
                        std::clamp(src[c] + dst[c] * (1.0f - src[3]), 0.0f, 1.0f) * 255.0f));
            }
        }
        const int x0 = shelfX_ + kPadding;
        const int y0 = shelfY_ + kPadding;
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        shelfX_ += w + kPadding;
        shelfHeight_ = std::max(shelfHeight_, h);
        const float s = static_cast<float>(textureSize_);
        entry.image.uvMin = Vec2(static_cast<float>(x0), static_cast<float>(y0)) / s;
        entry.image.uvMax = Vec2(static_cast<float>(x0 + w), static_cast<float>(y0 + h)) / s;
        // Back to interface pixels: 150 texture pixels at scale 1.5 are drawn 100 wide.
        entry.image.size = Vec2(static_cast<float>(w), static_cast<float>(h)) / pixelScale_;
        entry.image.valid = true;
        ++renders_;
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return placed;
}

}  // namespace engine
