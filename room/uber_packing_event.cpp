/*
 * Hands each call straight to the shared audio manager, so this component keeps no state of its
 * own.
 */
#include "room/uber_packing_event.h"

#include "frame/audio_manager.h"

namespace Scripts::Decor {

void UberPackingEvent::PlayKnifeSound() { AudioManager::instance()->PlaySoundBoxKnife(); }
void UberPackingEvent::PlayCloseSound() { AudioManager::instance()->PlaySoundBoxClose(); }

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::UberPackingEvent, "_Scripts.Decor.UberPackingEvent")
