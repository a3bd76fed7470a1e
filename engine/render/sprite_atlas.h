#pragma once

#include "engine/math/math.h"
#include "engine/render/sprite_image.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every widget picture in one image, so that all widgets draw with one texture.
class SpriteAtlas {
public:
    struct Entry {
        std::string name;
        Vec2 uvMin{0.0f};  // top-left in the atlas, 0..1 (v down)
        Vec2 uvMax{0.0f};
        Vec2 size{0.0f};  // pixels of the picture
        // Nine-slice borders in pixels of the picture (left, bottom, right, top): those parts keep
        // their size when the widget stretches. Zero for a picture that stretches as a whole.
        Vec4 border{0.0f};
        // A word drawn over the picture (a button's label), centred, `captionSize` of the height.
        std::string caption;
        Rgba captionColor = Rgba::White();
        float captionSize = 0.4f;
    };

    explicit SpriteAtlas(int size = 2048);

    // Packs the picture; answers false (and keeps nothing) when the atlas is full. The name "" is
    // reserved for the plain white picture that images without a sprite show. A new atlas also
    // holds a neutral rounded panel, the fallback.
    bool Add(const std::string& name, const SpriteImage& image, Vec4 border = Vec4(0.0f));
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;
    // The picture named `name` followed by `suffix` (without building the name).
    const Entry* Find(std::string_view name, std::string_view suffix) const;
    // The plain white picture.
    const Entry& White() const { return entries_.front(); }
    // What a name without a picture shows: a neutral rounded panel, so that a widget whose art is
    // missing still reads as a widget. SetFallback picks another picture by name (false, and no
    // change, when there is none of that name).
    const Entry& Fallback() const { return entries_[fallback_]; }
    bool SetFallback(std::string_view name);

    const SpriteImage& Image() const { return image_; }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    SpriteImage image_;
    std::vector<Entry> entries_;
    std::size_t fallback_ = 0;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace engine
