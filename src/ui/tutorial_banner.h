#pragma once
// The tutorial's caption as the interface shows it: large, white on a navy banner near the
// screen's bottom, over the sea and clear of the board. The tutorial parts stay scene objects
// that hold their caption in a text label (not drawn in the world, where it was small and
// faint); each frame the banner shows the caption of the first part that is shown, and hides
// when none is.
#include "platform/core/component.h"

namespace engine {
class Text;
}

namespace quayside {
using namespace engine;

class TutorialManager;

class TutorialBanner : public Component {
public:
    Ref<GameObject> holder;
    Ref<Text> label;

protected:
    void LateUpdate() override;

private:
    Ref<TutorialManager> _tutorial;
};

}  // namespace quayside
