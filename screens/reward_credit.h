#pragma once
// Paying out a reward of the daily bonus or the treasure hunt: the amount is credited at the claim,
// the fly into its counter and the earn event start at once, the steps that follow the landing
// run 1.6 s later (unscaled), and the fly goes 1 s after that. Gold also raises both restore
// points, so going home or restarting the room keeps what was won.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace Scripts::UI::RewardCredit {

// The kinds in the order the reward tables number them.
enum class Kind { Coin = 0, Ticket = 1, Clean = 2, Hint = 3 };

// "coin", "ticket", "clean", "hint"; empty for a value outside the four.
std::string KindName(Kind kind);
// Adds `amount` of `kind` to the player's stores (gold with its restore points, tickets, and the
// HUD's free cleans and hints), each sum stopping at the largest int.
void Credit(Kind kind, int amount);
// The credit, the fly from `from` with `icon`, the earn event under `source` and the coin sound
// for gold now; `afterCredit` as the fly lands 1.6 s later; the fly removed 1 s after that.
void FlyAndCredit(Engine::Transform* from, Kind kind, std::shared_ptr<Engine::Sprite> icon, int amount,
                  const std::string& source, std::function<void()> afterCredit = nullptr);

}  // namespace Scripts::UI::RewardCredit
