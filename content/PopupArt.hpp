#pragma once
// Pictures of the reward popups, painted in code from layered shapes (cards, chests, the gift,
// badges), so the popups look finished without image files. Each is made once per runtime and
// size, its pixels painted (by the engine's DistancePainter) when it is first drawn.
#include <functional>
#include <memory>
#include "engine/render/Texture.hpp"

namespace Wyrmpath::Content::PopupArt {

std::shared_ptr<Engine::Sprite> CardBack();                  // a face-down card
std::shared_ptr<Engine::Sprite> CardOpened();                // the frame left by a turned card
std::shared_ptr<Engine::Sprite> FreeBadge();                 // green disc with a star
std::shared_ptr<Engine::Sprite> VideoBadge(int size = 150);  // orange disc with a play mark
std::shared_ptr<Engine::Sprite> ChestClosed(int width = 240);
std::shared_ptr<Engine::Sprite> ChestOpen(int width = 240);
std::shared_ptr<Engine::Sprite> Gift();   // the online gift's icon
std::shared_ptr<Engine::Sprite> Burst();  // a soft star glow that spins behind rewards
std::shared_ptr<Engine::Sprite> Coin(int size = 72);

}  // namespace Wyrmpath::Content::PopupArt
