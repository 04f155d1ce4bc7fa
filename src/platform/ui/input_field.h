#pragma once
// A one-line text entry of the interface. A click focuses it; while focused, the window
// backend types into it (TypeText, Backspace, Submit), and a press anywhere else ends the
// edit. `text` is the entry's value and may also be set directly; the label and placeholder
// follow it every frame (LateUpdate), so they never show a stale value.
//
// At most one field is focused at a time, across the whole interface.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Text;

class InputField : public Component, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    std::string text;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    Ref<Text> textComponent;  // shows text
    Ref<Text> placeholder;    // shown while text is empty
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    static InputField* focused() { return _focused.Get(); }
    bool isFocused() const { return _focused.Get() == this; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit: onEndEdit runs once

    // Keyboard side. Characters the content type refuses (anything but digits and a leading
    // minus for IntegerNumber) and characters past the limit are dropped.
    void TypeText(std::string_view typed);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    void OnPointerClick(const PointerEventData& event) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool Accepts(char c) const;

    static inline Ref<InputField> _focused;
};

}  // namespace engine
