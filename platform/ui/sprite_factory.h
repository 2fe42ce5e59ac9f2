#pragma once
// Sprites for the interface: loaded from a PNG, or generated from a small JSON descriptor
// ("<path>.json" under content/Resources), since the game's art is drawn by code:
//   {"shape": "roundedRect", "size": [200, 80], "radius": 24, "color": "#FFB000",
//    "outlineColor": "#8A4B00", "outlineWidth": 4, "border": [28, 28, 28, 28]}
// Shapes: "rect", "roundedRect", "circle", "ring" ("thickness"), "star" ("points", "innerRatio"),
// "arrow" ("direction": "left" | "right" | "up" | "down"), "check", "cross", "coin", "ticket",
// "triangle", "heart", "gear" ("points"). Optional for every shape: "gradient": ["#top", "#bottom"]
// instead of "color", "accentColor" (details on coin, ticket, gear), "pixelsPerUnit" (100),
// "pivot" [0.5, 0.5], "border" (nine-slice borders in pixels: left, bottom, right, top; for a
// rounded rectangle "auto" gives radius plus outline).
// Resources::Load<Sprite>("UI/Button") tries "UI/Button.png", then "UI/Button.json".
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace Engine::SpriteFactory {

// Builds a sprite from a descriptor; null with `error` set when the descriptor is bad.
std::shared_ptr<Sprite> Generate(const Json& desc, std::string& error);
// Reads and builds a descriptor file.
std::shared_ptr<Sprite> FromFile(const std::string& file, std::string& error);
// A sprite over a whole texture.
std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, Vector4 border = Vector4(0));
// Registers the Sprite loader with Resources (done at start-up; safe to call again).
void RegisterLoader();

}  // namespace Engine::SpriteFactory
