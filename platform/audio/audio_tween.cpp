/*
 * Tweens a source's volume through a raw pointer, with SetTarget naming the source as target.
 */
#include "platform/audio/audio_tween.h"

namespace Engine {

TweenHandle DOFade(AudioSource* source, float endVolume, float duration) {
  return Tween::To([source] { return source->volume; }, [source](float v) { source->volume = v; }, endVolume, duration)
      .SetTarget(source);
}

}  // namespace Engine
