#pragma once

#include <string>

namespace game {

// Base of the configuration assets: a name (part of the stored-progress keys of levels) and the
// file it was read from, for error messages.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return name; }
    // Renaming moves a level's progress to new keys.
    void SetName(std::string newName) { name = std::move(newName); }
    const std::string& SourceFile() const { return sourceFile; }
    void SetSourceFile(std::string file) { sourceFile = std::move(file); }

protected:
    std::string name;
    std::string sourceFile;
};

// A plain text asset (the layout text of a map).
struct TextAsset {
    std::string name;
    std::string path;  // where it was read from, for error messages
    std::string text;
};

}  // namespace game
