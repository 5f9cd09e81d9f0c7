#pragma once
// The host of an Android build: a Java class of static methods (platform/android/) reached
// through JNI. Each call of the game becomes a call of the static method of that name, its
// signature taken from the arguments (int32 -> int, bool -> boolean, string -> String, no
// result). The host answers through the class's native method
//   static native void SendMessage(String object, String message, String arg)
// from any of its threads; the messages wait in a process-wide queue until the game's thread
// takes them at the start of its next frame, in the order they were sent.
//
//   JniHost* host = InstallJniHost(runtime, vm);   // null, with a log line, when the class is missing
#include <jni.h>
#include <map>
#include <optional>
#include <string>
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/Reachability.hpp"

namespace Engine {

// The host class, in JNI's notation.
inline constexpr const char* kJniHostClass = "org/wyrmpath/host/WyrmHost";

struct JniHostMethod {
    const char* name;
    const char* signature;
};
// Every method the game calls on the host, with its Java signature. A call of one of these
// with other argument types is refused, so a wrong call is told apart from a missing method.
inline constexpr JniHostMethod kJniHostMethods[] = {
    {"ShowBanner", "(I)V"},      // banner number: 0 the ordinary banner, 100 the privacy entry
    {"VisableBanner", "(I)V"},   // hides the banner of that number
    {"ShowChaPing", "()V"},      // an interstitial
    {"ShowVideo", "()V"},        // a rewarded video; answered by a message
    {"MoreGame", "()V"},         // the more-games page
    {"OutGame", "(I)V"},         // quits the application
    {"createVibrator", "(I)V"},  // vibrates for that many milliseconds
    {"GetReachability", "()I"},  // 0 offline, 1 carrier data network, 2 local network
};
// The native method, as the host class declares it.
inline constexpr JniHostMethod kJniSendMessage = {"SendMessage",
                                                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};

// "(ILjava/lang/String;Z)V" for (int32, string, bool).
std::string JniSignature(const HostArgs& args);
// Java strings are UTF-16; the game's are UTF-8 (invalid bytes become U+FFFD).
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

class JniHost final : public NativeHost {
public:
    // Null (with a log line) when the class cannot be found. Run it on a thread whose class
    // loader sees the host class: on Android the game's main thread, which Java started.
    static std::unique_ptr<JniHost> Create(Runtime& runtime, JavaVM* vm, const std::string& hostClass = kJniHostClass);
    ~JniHost() override;

    void Call(const std::string& method, const HostArgs& args) override;
    // Hands the messages the host queued to the runtime, which delivers them in this frame.
    void Poll() override;

    // The host's view of the network; nullopt when the call fails or the answer is out of range.
    std::optional<NetworkReachability> QueryReachability();
    // GetSafeAreaTop()I and GetSafeAreaBottom()I of the host; none when either fails or is negative.
    std::optional<std::pair<int, int>> SafeArea() override;

    // Messages queued by the host and not yet taken by a frame (all hosts of the process).
    static size_t PendingMessages();
    // The queue as the native method fills it; public for hosts that call in without JNI.
    static void Enqueue(std::string object, std::string message, std::string arg);

private:
    JniHost(Runtime& runtime, JavaVM* vm, jclass hostClass, std::string className);
    JNIEnv* Env();
    // Logs and clears a pending Java exception; true when there was one.
    bool TakeException(JNIEnv* env, const std::string& during);
    // A static int method without arguments; none (logged) when it is missing or throws.
    std::optional<jint> CallStaticInt(const char* name);

    Runtime& runtime_;
    JavaVM* vm_;
    jclass class_;  // global reference
    std::string className_;
    std::map<std::string, jmethodID> methods_;  // by name + signature
};

// Puts a JniHost behind the bridge and lets it answer reachability. Null when it cannot be made;
// the host in place stays then.
JniHost* InstallJniHost(Runtime& runtime, JavaVM* vm, const std::string& hostClass = kJniHostClass);

}  // namespace Engine
