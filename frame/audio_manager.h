/*
 * Gathers the clips, the two sources and the applied music state in one component that other code
 * reaches through AudioManager::instance(). Calls to play something end either in PlaySfx, for
 * effects, or in PlayRandom, for playlists, and both return quietly when the source or the clip is
 * missing. The stored switches live elsewhere: isMuteMusic is a copy taken by SetMuteMusic, while
 * the sound switch is read afresh and has no copy here. Describe hands the fields and most
 * operations to a visitor by name, so a new clip needs a field, a play method and entries there.
 */
#pragma once
// The game's sound: a music source playing one random track of a playlist (menu, in game, daily
// challenge) and an effect source with one play operation per named effect.
#include <memory>
#include <vector>

#include "frame/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace Scripts {

// Passes itself to the Singleton template, so the base works with this exact type; the Awake
// override has to call the base version.
class AudioManager : public Singleton<AudioManager> {
 public:
  using Clip = std::shared_ptr<Engine::AudioClip>;

  // May be empty: each method that uses it tests it first. SetMuteMusic then still updates
  // isMuteMusic, and the other music calls do nothing.
  Engine::Ref<Engine::AudioSource> musicSource;
  // Shared by all effects. A repeating effect takes over the source's clip and loop flag, so there
  // is one repeating effect at a time and a second replaces the first.
  Engine::Ref<Engine::AudioSource> soundSource;
  // An empty playlist is allowed and starts nothing. An empty entry can still be drawn, and that
  // call then starts no music, so gaps in the list turn into occasional silence.
  std::vector<Clip> menu;
  std::vector<Clip> inGame;
  std::vector<Clip> daily;
  // Left empty, a clip makes its play method silent without an error, since PlaySfx returns on an
  // empty clip. The same holds for the clips below.
  Clip buttonClick;
  Clip toggleClick;
  Clip boxClick;
  Clip boxClose;
  Clip boxHide;
  Clip boxKnife;
  Clip boxPlank;
  Clip skotch;
  // Its play method also calls Vibrate, as those for buttonClick and toggleClick do.
  Clip removeFurniture;
  Clip newFurniture;
  Clip boxFurniture;
  Clip giftFillerAppear;
  Clip giftFillerFill;
  Clip giftFillerGone;
  Clip stuffPack;
  Clip coin;
  Clip coin2;
  Clip coin3;
  Clip cashRegister;
  // Played as a loop, so the clip's end should join its start.
  Clip displayDigits;
  // Also looped, unlike the click effects.
  Clip keyPress;
  Clip pop;
  Clip message;
  Clip receive;
  Clip send;
  Clip star1;
  Clip star2;
  Clip star3;
  Clip rubberStamp;
  Clip wrong;
  Clip win;
  Clip lose;
  // The music mute state last applied.
  bool isMuteMusic = false;

  // Applies the stored music switch; faded over 0.2 s (unscaled) when `smooth`.
  void SetMuteMusic(bool smooth);
  // Applies the stored sound switch to the effect source.
  void SetMuteSounds();
  // Plays any clip on the effect source, as its looping clip when `repeat`.
  void PlaySfx(const Clip& audioClip, bool repeat);

  // Calls Vibrate as well as playing the clip, whatever the sound switch says. BaseButton uses it
  // for each click it accepts, unless its isSound is off.
  void PlaySoundButtonClick();
  void PlaySoundToggleClick();
  void PlaySoundBoxClick();
  void PlaySoundBoxClose();
  void PlaySoundBoxHide();
  void PlaySoundBoxKnife();
  void PlaySoundBoxPlank();
  void PlaySoundSkocth();
  void PlaySoundRemoveFurniture();
  void PlaySoundNewFurniture();
  void PlaySoundBoxFurniture();
  void PlaySoundGiftFillerAppear();
  void PlaySoundGiftFillerFill();
  void PlaySoundGiftFillerGone();
  void PlaySoundStuffPack();
  void PlaySoundCoin();
  void PlaySoundCoin2();
  void PlaySoundCoin3();
  // Plays once, unlike PlayDisplayDigits just below.
  void PlayCashRegister();
  // Keeps sounding after the call returns, so the caller must pair it with StopSound when the
  // digits are done.
  void PlayDisplayDigits();
  // Loops in the same way and needs the same StopSound.
  void PlaySoundKeyPress();
  void PlaySoundPop();
  void PlaySoundMessage();
  void PlaySoundReceive();
  void PlaySoundSend();
  void PlaySoundStar1();
  void PlaySoundStar2();
  void PlaySoundStar3();
  void PlaySoundRubberStamp();
  void PlaySoundWrong();
  void PlaySoundWin();
  void PlaySoundLose();

  // A random track of the playlist, unless music is already playing.
  void PlayMenuMusic();
  // Does not cut off menu music that is still playing: PlayRandom returns while the source is
  // busy. Call StopInGameMusic first to change over.
  void PlayInGameMusic();
  void PlayDailyMusic();
  // Stops whatever the music source plays.
  void StopInGameMusic();
  // Stops the effect source and ends a looping effect.
  void StopSound();

  // Lists the members for any visitor type that offers Field and Method. A member missing from
  // this list stays unknown to the visitor, though it still works from C++.
  template <class D>
  static void Describe(D& d) {
    // The strings are separate from the C++ identifiers: renaming a field leaves its string as it
    // was, and changing the string changes the name the visitor sees.
    d.Field("musicSource", &AudioManager::musicSource);
    d.Field("soundSource", &AudioManager::soundSource);
    d.Field("menu", &AudioManager::menu);
    d.Field("inGame", &AudioManager::inGame);
    d.Field("daily", &AudioManager::daily);
    d.Field("buttonClick", &AudioManager::buttonClick);
    d.Field("toggleClick", &AudioManager::toggleClick);
    d.Field("boxClick", &AudioManager::boxClick);
    d.Field("boxClose", &AudioManager::boxClose);
    d.Field("boxHide", &AudioManager::boxHide);
    d.Field("boxKnife", &AudioManager::boxKnife);
    d.Field("boxPlank", &AudioManager::boxPlank);
    d.Field("skotch", &AudioManager::skotch);
    d.Field("removeFurniture", &AudioManager::removeFurniture);
    d.Field("newFurniture", &AudioManager::newFurniture);
    d.Field("boxFurniture", &AudioManager::boxFurniture);
    d.Field("giftFillerAppear", &AudioManager::giftFillerAppear);
    d.Field("giftFillerFill", &AudioManager::giftFillerFill);
    d.Field("giftFillerGone", &AudioManager::giftFillerGone);
    d.Field("stuffPack", &AudioManager::stuffPack);
    d.Field("coin", &AudioManager::coin);
    d.Field("coin2", &AudioManager::coin2);
    d.Field("coin3", &AudioManager::coin3);
    d.Field("cashRegister", &AudioManager::cashRegister);
    d.Field("displayDigits", &AudioManager::displayDigits);
    d.Field("keyPress", &AudioManager::keyPress);
    d.Field("pop", &AudioManager::pop);
    d.Field("message", &AudioManager::message);
    d.Field("receive", &AudioManager::receive);
    d.Field("send", &AudioManager::send);
    d.Field("star1", &AudioManager::star1);
    d.Field("star2", &AudioManager::star2);
    d.Field("star3", &AudioManager::star3);
    d.Field("rubberStamp", &AudioManager::rubberStamp);
    d.Field("wrong", &AudioManager::wrong);
    d.Field("win", &AudioManager::win);
    d.Field("lose", &AudioManager::lose);
    // Operations are offered by name too. SetMuteMusic is the one here that takes an argument;
    // PlaySfx and PlayRandom are not listed.
    d.Method("SetMuteMusic", &AudioManager::SetMuteMusic);
    d.Method("SetMuteSounds", &AudioManager::SetMuteSounds);
    d.Method("PlaySoundButtonClick", &AudioManager::PlaySoundButtonClick);
    d.Method("PlaySoundToggleClick", &AudioManager::PlaySoundToggleClick);
    d.Method("PlaySoundBoxClick", &AudioManager::PlaySoundBoxClick);
    d.Method("PlaySoundBoxClose", &AudioManager::PlaySoundBoxClose);
    d.Method("PlaySoundBoxHide", &AudioManager::PlaySoundBoxHide);
    d.Method("PlaySoundBoxKnife", &AudioManager::PlaySoundBoxKnife);
    d.Method("PlaySoundBoxPlank", &AudioManager::PlaySoundBoxPlank);
    d.Method("PlaySoundSkocth", &AudioManager::PlaySoundSkocth);
    d.Method("PlaySoundRemoveFurniture", &AudioManager::PlaySoundRemoveFurniture);
    d.Method("PlaySoundNewFurniture", &AudioManager::PlaySoundNewFurniture);
    d.Method("PlaySoundBoxFurniture", &AudioManager::PlaySoundBoxFurniture);
    d.Method("PlaySoundGiftFillerAppear", &AudioManager::PlaySoundGiftFillerAppear);
    d.Method("PlaySoundGiftFillerFill", &AudioManager::PlaySoundGiftFillerFill);
    d.Method("PlaySoundGiftFillerGone", &AudioManager::PlaySoundGiftFillerGone);
    d.Method("PlaySoundStuffPack", &AudioManager::PlaySoundStuffPack);
    d.Method("PlaySoundCoin", &AudioManager::PlaySoundCoin);
    d.Method("PlaySoundCoin2", &AudioManager::PlaySoundCoin2);
    d.Method("PlaySoundCoin3", &AudioManager::PlaySoundCoin3);
    d.Method("PlayCashRegister", &AudioManager::PlayCashRegister);
    d.Method("PlayDisplayDigits", &AudioManager::PlayDisplayDigits);
    d.Method("PlaySoundKeyPress", &AudioManager::PlaySoundKeyPress);
    d.Method("PlaySoundPop", &AudioManager::PlaySoundPop);
    d.Method("PlaySoundMessage", &AudioManager::PlaySoundMessage);
    d.Method("PlaySoundReceive", &AudioManager::PlaySoundReceive);
    d.Method("PlaySoundSend", &AudioManager::PlaySoundSend);
    d.Method("PlaySoundStar1", &AudioManager::PlaySoundStar1);
    d.Method("PlaySoundStar2", &AudioManager::PlaySoundStar2);
    d.Method("PlaySoundStar3", &AudioManager::PlaySoundStar3);
    d.Method("PlaySoundRubberStamp", &AudioManager::PlaySoundRubberStamp);
    d.Method("PlaySoundWrong", &AudioManager::PlaySoundWrong);
    d.Method("PlaySoundWin", &AudioManager::PlaySoundWin);
    d.Method("PlaySoundLose", &AudioManager::PlaySoundLose);
    d.Method("PlayMenuMusic", &AudioManager::PlayMenuMusic);
    d.Method("PlayInGameMusic", &AudioManager::PlayInGameMusic);
    d.Method("PlayDailyMusic", &AudioManager::PlayDailyMusic);
    d.Method("StopInGameMusic", &AudioManager::StopInGameMusic);
    d.Method("StopSound", &AudioManager::StopSound);
  }

 protected:
  // Must go on to Singleton's Awake, or the base's own set-up is skipped.
  void Awake() override;
  // Puts the stored switches on the sources, without a fade.
  void Start() override;

 private:
  // Shared by the three playlist methods, which differ only in the list they pass.
  void PlayRandom(const std::vector<Clip>& playlist);
};

}  // namespace Scripts
