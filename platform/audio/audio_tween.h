#pragma once
// Volume fades of audio sources through the tween library; the tween dies with its source.
#include "platform/audio/audio_source.h"
#include "platform/tween/tween.h"

namespace Engine {

TweenHandle DOFade(AudioSource* source, float endVolume, float duration);

}  // namespace Engine
