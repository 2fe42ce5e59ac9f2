#pragma once
// The player-data manager and room loader of the game scene.
#include <string>
#include <vector>

#include "frame/level.h"
#include "frame/singleton.h"

namespace Scripts {

class LoadingScreen;

class Manager : public Singleton<Manager> {
 public:
  // Editor-set.
  Engine::Ref<LoadingScreen> loadingScreen;
  Level firstLevel;
  std::shared_ptr<LevelPriceList> levelPriceList;
  LevelList levelList;

  // The working list: the design list itself, with the stored done flags applied.
  std::vector<Level>& levels = levelList.levels;
  std::vector<Level*> levelNonPlayed;
  Level* currentRoom = nullptr;
  Engine::Ref<Engine::GameObject> currentLevelObject;
  int maxLevel = 0;
  int goldAfterBuyNewRoom = 0;
  int investment = 0;
  int goldReward = 0;
  float completePercent = 0;
  bool readyToPlay = false;
  Engine::Ref<Engine::Component> eventSystem;

  template <class D>
  static void Describe(D& d) {
    d.Field("loadingScreen", &Manager::loadingScreen);
    d.Field("firstLevel", &Manager::firstLevel);
    d.Field("levelPriceList", &Manager::levelPriceList);
    d.Field("levelList", &Manager::levelList);
    d.Method("ResetReward", &Manager::ResetReward);
  }

  // Stored values, read and written through the preferences store on every access.
  int CurrentLevel() const;
  void SetCurrentLevel(int value);
  int Ticket() const;
  void SetTicket(int value);
  int Gold() const;
  void SetGold(int value);
  int GoldBeforeBuyNewRoom() const;
  void SetGoldBeforeBuyNewRoom(int value);
  bool FirstTimeGoldClaimed() const;
  void SetFirstTimeGoldClaimed(bool value);
  bool IsMuteMusic() const;
  void SetIsMuteMusic(bool value);
  bool IsMuteSound() const;
  void SetIsMuteSound(bool value);
  bool IsOffVibration() const;
  void SetIsOffVibration(bool value);

  LoadingScreen* GetLoadingScreen() const { return loadingScreen.get(); }
  Engine::Component* EventSystem() const { return eventSystem.get(); }

  void LoadLevel(Level* level);
  void DestroyCurrentLevel(std::function<void()> callback);
  std::vector<Level*> RandomWithoutExit();
  void ResetReward();
  void EnableEvenSystem(bool enable);
  void SaveData(const std::vector<Level>& dataList);
  // A room whose template cannot be built: logged, not offered again, and the player goes home.
  void SkipBrokenRoom(Level* level);
  // Replaces a stored level that does not read (another type, or below 0) with the one the
  // rooms-done list gives, with an error logged.
  void RepairStoredLevel();
  std::vector<Level>& LoadData();
  Level* GetLevel(int index);
  Level* GetCurrentLevel() const { return currentRoom; }
  void SetReadyToPlay(bool enable) { readyToPlay = enable; }
  bool SetSound();
  bool SetMusic();
  bool SetVibration();

  // True while a room is being created behind the loading bar.
  bool loading() const { return loadRoutine_ && loadRoutine_->IsRunning(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  Engine::Routine LoadRoom(Level* level);
  // Lets go of every room template but `keep`'s: a room not shown costs no memory.
  void UnloadRoomsBut(const Level* keep);
  Engine::RoutineHandle loadRoutine_;
};

}  // namespace Scripts
