/*
 * Toggles both face objects together: any state but SAD shows the smile, skipping unset ones.
 */
#include "harbour/passenger_face_holder.h"

#include "platform/core/game_object.h"

namespace quayside {

void PassengerFaceHolder::FaceState(quayside::FaceState face) {
    bool sad = face == quayside::FaceState::SAD;
    if (sadFace) sadFace->SetActive(sad);
    if (smileyFace) smileyFace->SetActive(!sad);
}

}  // namespace quayside
