#pragma once
// The toolkit's audio module: channels over the engine's audio sources.
#include "toolkit/audio/AudioFade.hpp"
#include "toolkit/audio/AudioToolkit.hpp"
#include "toolkit/audio/DefaultAudioHelper.hpp"
#include "toolkit/audio/IAudioHelper.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"
