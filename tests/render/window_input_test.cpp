// The pointer's journey from the window to the engine: GLFW reports window units from the
// top left; the engine wants framebuffer pixels from the bottom left.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/window.h"
#include "support/engine_fixture.h"

namespace {

using engine::CursorToScreen;
using engine::Vec2;

TEST(CursorToScreen, FlipsYToTheBottomLeftOrigin) {
    EXPECT_EQ(CursorToScreen(0.0, 0.0, 540, 960, 540, 960), Vec2(0.0f, 960.0f));
    EXPECT_EQ(CursorToScreen(540.0, 960.0, 540, 960, 540, 960), Vec2(540.0f, 0.0f));
    EXPECT_EQ(CursorToScreen(100.5, 200.0, 540, 960, 540, 960), Vec2(100.5f, 760.0f));
}

TEST(CursorToScreen, ScalesWindowUnitsToFramebufferPixels) {
    // A 2x display: the window is 540 x 960 units, the framebuffer 1080 x 1920 pixels.
    EXPECT_EQ(CursorToScreen(270.0, 480.0, 540, 960, 1080, 1920), Vec2(540.0f, 960.0f));
    EXPECT_EQ(CursorToScreen(10.0, 10.0, 540, 960, 1080, 1920), Vec2(20.0f, 1900.0f));
    // Unequal scales (a fractional, per-axis rounding) are honoured per axis.
    EXPECT_EQ(CursorToScreen(100.0, 100.0, 200, 400, 300, 400), Vec2(150.0f, 300.0f));
    // A zero-sized window (minimised) must not divide by zero.
    Vec2 p = CursorToScreen(5.0, 5.0, 0, 0, 0, 0);
    EXPECT_FALSE(glm::any(glm::isnan(p)));
}

TEST(EncodeUtf8, EncodesEveryLengthAndReplacesWhatIsNoCodePoint) {
    EXPECT_EQ(engine::EncodeUtf8(U'7'), "7");
    EXPECT_EQ(engine::EncodeUtf8(U'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(engine::EncodeUtf8(U'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(engine::EncodeUtf8(U'\U0001F6A2'), "\xF0\x9F\x9A\xA2");
    EXPECT_EQ(engine::EncodeUtf8(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");  // a lone surrogate
    EXPECT_EQ(engine::EncodeUtf8(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
}

class TypingTest : public testing_support::EngineTest {
protected:
    engine::InputField* Field() {
        engine::GameObject* o = scene().CreateObject("Entry");
        o->AddComponent<engine::RectTransform>();
        auto* field = o->AddComponent<engine::InputField>();
        field->onEndEdit.push_back([this](const std::string& text) { ended.push_back(text); });
        return field;
    }
    std::vector<std::string> ended;
};

TEST_F(TypingTest, KeysGoToTheFocusedFieldOnlyWhileOneIsFocused) {
    engine::InputField* field = Field();
    EXPECT_FALSE(engine::TypeIntoFocusedField(U'1')) << "nothing focused: the key is the game's";
    EXPECT_FALSE(engine::EditFocusedField(engine::EditKey::Enter));
    field->ActivateInputField();
    for (char32_t c : {U'c', U'a', U'f', U'\u00E9'}) EXPECT_TRUE(engine::TypeIntoFocusedField(c));
    EXPECT_EQ(field->text, "caf\xC3\xA9");
    EXPECT_TRUE(engine::EditFocusedField(engine::EditKey::Backspace));  // the whole two-byte character
    EXPECT_EQ(field->text, "caf");
    EXPECT_TRUE(engine::EditFocusedField(engine::EditKey::Enter));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"caf"});
    EXPECT_FALSE(engine::TypeIntoFocusedField(U'x'));
    EXPECT_EQ(field->text, "caf");
}

}  // namespace
