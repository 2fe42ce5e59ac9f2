#pragma once
// The desktop backend: an SDL window in portrait (540x960 by default, resizable), the mouse's
// left button as finger 0, the wheel as scroll and Ctrl+drag as a two-finger pinch (finger 1
// mirrored around the press point), focus and minimise as the app's focus and pause, frames
// paced to the target frame rate. F12 saves a screenshot into the data folder.
// It registers itself as the game's window loop; headless runs never open a window.
namespace Engine {

class GameApp;

constexpr int kDefaultWindowWidth = 540;
constexpr int kDefaultWindowHeight = 960;

int RunDesktopWindow(GameApp& app);

}  // namespace Engine
