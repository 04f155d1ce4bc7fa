#pragma once
// A passenger's two faces; exactly one shows.
#include "core/enums.h"
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class PassengerFaceHolder : public Component {
public:
    Ref<GameObject> sadFace;
    Ref<GameObject> smileyFace;

    void FaceState(quayside::FaceState face);
};

}  // namespace quayside
