#pragma once

#include "engine/render/draw_list.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Renders widget texts with SDL2_ttf into one GL texture and keeps them: a text is rendered once
// per string, size and colour and found again by that key while it stays in use. Texts get an
// outline in a contrasting tone so they read on any background. When the texture is full it is
// emptied and texts are rendered again as they are asked for. Needs a current GL context.
class TextCache : public TextSource {
public:
    // `fontPath`: a TrueType font. Throws std::runtime_error when SDL2_ttf cannot start or the
    // font cannot be opened (the message names the file).
    explicit TextCache(const std::string& fontPath, int textureSize = 1024);
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Pixels per interface pixel: texts are rendered at the size they show on the screen.
    void SetPixelScale(float scale);

    TextImage Text(std::string_view text, float size, const Rgba& color,
                   float wrapWidth = 0.0f) override;

    unsigned Texture() const { return texture_; }
    // Texts rendered so far (a cache hit renders nothing).
    std::uint64_t RenderCount() const { return renders_; }
    std::size_t Size() const { return entries_.size(); }

    // The default font: DejaVu Sans Bold where Debian puts it.
    static std::string DefaultFontPath();

private:
    struct Entry {
        std::string text;
        int pixelSize;
        std::uint32_t color;
        int wrapPixels;  // 0: one line, or lines only where the text breaks them
        TextImage image;
        bool tooLarge = false;  // wider or taller than the whole texture
    };
    TTF_Font* Font(int pixelSize);
    bool Render(Entry& entry);
    void Reset();

    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_multimap<std::uint64_t, std::size_t> index_;
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> scratch_;
    unsigned texture_ = 0;
    int textureSize_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    float pixelScale_ = 1.0f;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
