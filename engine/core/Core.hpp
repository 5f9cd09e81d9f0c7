#pragma once
// The engine core in one include: objects, components, transforms, the scene, the runtime and
// its frame loop, events, timed sequences, resources, log, random and clock.
#include "engine/core/Clock.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
