#pragma once
// The audio module: clips, sources, the listener and the system that plays them through OpenAL
// (or nothing, under the null backend).
#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioRecorder.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/MasterLimiter.hpp"
