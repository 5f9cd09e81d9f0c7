#pragma once
// Script steps and a dump section for the native host:
//   {"at": 1, "host": "VideoRewardCallBack", "arg": ""}       a host message to the receiver,
//   {"at": 1, "host": "SendChannelInfo", "arg": "x", "object": "Other"}   or to a named object
//   {"at": 0, "hostPolicy": "reward"}                          reward | fail | silent | ask
//   {"at": 5, "reachability": "none"}                          none | carrier | lan | system
// and the section "host": policy, banner, pending video and the recent calls.
#include "engine/core/Automation.hpp"

namespace Engine {

void RegisterHostAutomation(Runtime& runtime, Automation& automation);

}  // namespace Engine
