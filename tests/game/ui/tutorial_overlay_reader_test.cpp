/*
 * Feeds short TOML texts to ReadTutorialOverlay and checks both outcomes: a filled overlay without
 * errors, or no overlay and a first error with the right file, line and message.
 */
#include "game/content/tutorial_overlay_reader.h"

#include "support/read_table.h"

#include <gtest/gtest.h>

#include <string>

namespace game::content {
namespace {

testing::Read<TutorialOverlay> ReadText(const std::string& text) {
    return testing::ReadTable(text, "tutorials/t.toml", ReadTutorialOverlay);
}

TEST(TutorialOverlayReader, ReadsEveryField) {
    const auto r = ReadText(
        "name = \"T\"\ntitle = \"Hi\"\ntext = \"Link two\"\ningredients = [\"Carrot\", "
        "\"BonusItem\"]\nhint = \"Go\"\n");
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().ToString();
    ASSERT_NE(r.value, nullptr);
    EXPECT_EQ(r.value->Name(), "T");
    EXPECT_EQ(r.value->text, "Link two");
    EXPECT_EQ(r.value->ingredients,
              (std::vector<ItemType>{ItemType::Carrot, ItemType::BonusItem}));
    EXPECT_EQ(r.value->hint, "Go");
}

// Each bad file is refused with the problem at its line.
TEST(TutorialOverlayReader, RefusesBadFieldsAtTheirLines) {
    struct Case {
        std::string text;
        // Lines count from 1; 0 is for a missing field, which has no line of its own.
        int line;
        const char* part;
    };
    const Case cases[] = {
        {"name = \"T\"\n", 0, "missing field \"text\""},
        {"text = \"x\"\n", 0, "missing field \"name\""},
        {"name = \"T\"\ntext = \"x\"\ningredients = [\"Carrot\", \"Kiwi\"]\n", 3,
         "unknown ingredient kind \"Kiwi\""},
        {"name = \"T\"\ntext = \"x\"\ningredients = [\"None\"]\n", 3, "unknown ingredient kind"},
        {"name = \"T\"\ntext = \"x\"\ningredients = \"Carrot\"\n", 3, "must be an array"},
        {"name = \"T\"\ntext = \"x\"\ningredients = [\"Carrot\", \"Carrot\", \"Carrot\", "
         "\"Carrot\", \"Carrot\", \"Carrot\"]\n",
         3, "more than the 5"},
        {"name = \"T\"\n\ntext = \"a\\tb\"\n", 3, "control character 0x09"},
        {"name = \"T\"\ntext = \"x\"\ntitle = \"" + std::string(61, 'a') + "\"\n", 3,
         "more than the 60"},
        {"name = \"T\"\ntext = \"x\"\ncolour = 3\n", 3, "colour"},
    };
    for (const Case& c : cases) {
        const auto r = ReadText(c.text);
        EXPECT_EQ(r.value, nullptr) << c.text;
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_EQ(r.errors.front().line, c.line) << c.text;
        EXPECT_NE(r.errors.front().message.find(c.part), std::string::npos)
            << c.text << " gave " << r.errors.front().ToString();
        EXPECT_EQ(r.errors.front().file, "tutorials/t.toml");
    }
}

}  // namespace
}  // namespace game::content
