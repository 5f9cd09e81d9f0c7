#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/platform/NativeHost.hpp"

namespace TarnTools {

// Static helpers of the toolkit.
class CommTools {
public:
    // ---- day helpers. A moment is a 64-bit count of whole seconds since 1970-01-01 00:00 UTC,
    // measured in local time (the local-time equivalent of the epoch is subtracted).
    static int64_t GetNoeDateTimeToLong();
    // The local date and time of the epoch's local equivalent plus timeStamp seconds.
    static Engine::LocalDateTime ConvertLongToDateTime(int64_t timeStamp);
    // True when the calendar date of ConvertLongToDateTime(day) is today's local date.
    static bool IsSameDay(int64_t day);
    // The current local date and time of the device.
    static Engine::LocalDateTime Now();

    // ---- scene tree.
    // Destroys the object of every active transform below trans (trans itself stays);
    // inactive objects are not visited but go with an active ancestor.
    static void RemoveChild(Engine::Transform* trans, bool isImmediate);
    // Sets the layer of every active object below trans, and of trans when isChangeSelf.
    static void ChangeLayer(Engine::Transform* trans, int layer, bool isChangeSelf);

    // ---- language.
    static bool LanguageIsChinese();
    // chinese or english by the device language, with "{0}"-style placeholders filled from strs.
    static std::string GetLanguage(const std::string& chinese, const std::string& english,
                                   const std::vector<std::string>& strs = {});
    static std::string Format(const std::string& format, const std::vector<std::string>& args);

    // ---- random.
    // count2 distinct numbers from 0 to count1 - 1 (at most count1 of them); empty when count2 is 0.
    static std::vector<int> RandomCountNumber(int count1, int count2);
    // min(count, size) entries of ary without repetition; consumes ary.
    static std::vector<int> RandomCountNumber(std::vector<int>& ary, int count);

    // ---- platform host.
    // Logs "call android " + funcName, then calls the host method funcName with args; fire and
    // forget (CommToolsHost.cpp).
    static void ExecuteJavaFunc(const std::string& funcName, const Engine::HostArgs& args);
};

}  // namespace TarnTools
