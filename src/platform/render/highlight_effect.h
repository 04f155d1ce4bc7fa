#pragma once
// The hit flash: a short bright flash of the object's own colour over its renderers.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class HighlightEffect : public Component {
public:
    float flashSeconds = 0.25f;
    float flashPeak = 0.8f;  // how far the colour goes toward the flash colour
    Color flashColor = Color::White();

    void HitFX();
    bool isFlashing() const { return _remaining > 0.0f; }

protected:
    void Update() override;

private:
    void Apply(float amount);
    float _remaining = 0.0f;
};

}  // namespace engine
