/*
 * Keeps one shared focus and edits the text of the field that holds it. Clicking takes the focus,
 * typing and deleting do nothing without it, and losing it by any route runs the end-of-edit
 * listeners. The visible label and placeholder are brought into line later, in LateUpdate.
 */
#include "platform/ui/input_field.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine {

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled() || !CanvasGroup::IsInteractable(gameObject())) return;
    // The other field finishes its edit first, so its listeners run before this one holds the
    // focus.
    if (InputField* other = focused(); other && other != this) other->DeactivateInputField();
    _focused = this;
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // Focus is dropped before the listeners run, so a listener that ends the edit again returns at
    // the check above and nothing runs twice.
    _focused = nullptr;
    auto listeners = onEndEdit;  // a listener may add another
    for (const auto& listener : listeners) listener(text);
}

bool InputField::Accepts(char c) const {
    // The cast keeps UTF-8 bytes of 0x80 and up from comparing as negative and being refused.
    if (static_cast<unsigned char>(c) < 0x20) return false;  // no control characters in one line
    if (contentType == ContentType::Standard) return true;
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    // A minus is taken only as the first character: typing "5-3" into an empty integer field
    // leaves "53".
    return c == '-' && text.empty();
}

void InputField::TypeText(std::string_view typed) {
    if (!isFocused()) return;
    for (char c : typed) {
        if (characterLimit > 0 && static_cast<int>(text.size()) >= characterLimit) break;
        if (Accepts(c)) text.push_back(c);
    }
}

void InputField::Backspace() {
    if (!isFocused() || text.empty()) return;
    // Whole code points: drop continuation bytes, then the lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::LateUpdate() {
    if (textComponent) textComponent->text = text;
    if (placeholder) {
        GameObject& shown = placeholder->gameObject();
        if (shown.activeSelf() != text.empty()) shown.SetActive(text.empty());
    }
}

}  // namespace engine
