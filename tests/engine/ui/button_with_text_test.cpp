/*
 * Checks which text label a button picks when it is added to an object, and that SetText writes to
 * that label. The test runs once per LabelCase: a template builds the labels first and adds the
 * button last, and a started scene instantiates it. A label on the button's own object wins over
 * one on an active descendant; with no label, an error is logged and SetText does nothing.
 */
#include "engine/ui/button_with_text.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/ui/text_label.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

struct LabelCase {
    const char* name;
    void (*build)(GameObject& root);  // before the button is added
    // Null selects the branch that expects an error in place of a label.
    const char* found;                // object whose label is the button's Text, or null
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

GameObject& Child(GameObject& parent, const char* name) {
    return parent.GetScene().CreateObject(name, &parent.GetTransform());
}

class ButtonLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ButtonLabel, IsFoundOnTheButtonOrItsFirstActiveDescendant) {
    Scene scene;
    log::Capture capture;
    // The template's name becomes the name of the object, which the error text and the
    // "OnItsOwnObjectFirst" case rely on.
    const Template tmpl{"play", [](GameObject& root) {
                            GetParam().build(root);
                            root.AddComponent<ButtonWithText>();
                        }};
    scene.Start();
    GameObject& button = scene.Instantiate(tmpl);
    auto* b = button.GetComponent<ButtonWithText>();
    const char* found = GetParam().found;
    if (found == nullptr) {
        EXPECT_EQ(b->Text(), nullptr);
        EXPECT_EQ(capture.CountContaining(log::Level::Error, "no TextLabel found on play"), 1);
        b->SetText("Select a level");  // nothing to write to, and no crash
        return;
    }
    ASSERT_NE(b->Text(), nullptr);
    EXPECT_EQ(b->Text()->Object().Name(), found);
    b->SetText("Play level 0");
    EXPECT_EQ(b->Text()->text, "Play level 0");
    EXPECT_EQ(capture.CountLevel(log::Level::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLabel,
    ::testing::Values(
        LabelCase{"OnItsOwnObjectFirst",
                  [](GameObject& root) {
                      // Added before the root's own label, so going by order of creation would
                      // pick the wrong one.
                      Child(root, "caption").AddComponent<TextLabel>();
                      root.AddComponent<TextLabel>();
                  },
                  "play"},
        LabelCase{"OnAGrandchild",
                  [](GameObject& root) {
                      Child(Child(root, "frame"), "caption").AddComponent<TextLabel>();
                  },
                  "caption"},
        LabelCase{"InactiveDescendantsSkipped",
                  [](GameObject& root) {
                      // Created before the shown child, so a search that ignored the active state
                      // would find this label first.
                      GameObject& off = Child(root, "hidden");
                      off.AddComponent<TextLabel>();
                      off.SetActive(false);
                      Child(root, "shown").AddComponent<TextLabel>();
                  },
                  "shown"},
        LabelCase{"NoneAnywhere", [](GameObject& root) { Child(root, "icon"); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
