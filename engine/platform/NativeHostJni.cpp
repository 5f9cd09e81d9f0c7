#include "engine/platform/NativeHostJni.hpp"
#include <deque>
#include <mutex>
#include <vector>
#include "engine/core/Log.hpp"

namespace Engine {

namespace {

struct QueuedMessage {
    std::string object, message, arg;
};

std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::deque<QueuedMessage>& Queue() {
    static std::deque<QueuedMessage> q;
    return q;
}

std::string FromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    std::u16string units(size_t(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

jstring ToJava(JNIEnv* env, const std::string& s) {
    std::u16string units = Utf8ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
}

// Threads that the game attached to the VM leave it when they end; the VM refuses to shut down
// while a thread it knows of is gone.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring message, jstring arg) {
    if (!message) {
        if (jclass iae = env->FindClass("java/lang/IllegalArgumentException"))
            env->ThrowNew(iae, "SendMessage needs a message name");
        return;
    }
    std::string target = FromJava(env, object);
    JniHost::Enqueue(target.empty() ? kHostReceiver : std::move(target), FromJava(env, message), FromJava(env, arg));
}

}  // namespace

std::string JniSignature(const HostArgs& args) {
    std::string sig = "(";
    for (const auto& a : args) {
        if (std::holds_alternative<int32_t>(a))
            sig += 'I';
        else if (std::holds_alternative<bool>(a))
            sig += 'Z';
        else
            sig += "Ljava/lang/String;";
    }
    return sig + ")V";
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += size_t(extra) + 1;
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void JniHost::Enqueue(std::string object, std::string message, std::string arg) {
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().push_back({std::move(object), std::move(message), std::move(arg)});
}

size_t JniHost::PendingMessages() {
    std::lock_guard<std::mutex> lock(QueueMutex());
    return Queue().size();
}

std::unique_ptr<JniHost> JniHost::Create(Runtime& runtime, JavaVM* vm, const std::string& hostClass) {
    if (!vm) {
        Log::Error("JniHost: no Java VM");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        Log::Error("JniHost: this thread cannot join the Java VM");
        return nullptr;
    }
    jclass local = env->FindClass(hostClass.c_str());
    if (!local) {
        env->ExceptionClear();
        Log::Error("JniHost: the host class " + hostClass + " is not there; the host stays as it was");
        return nullptr;
    }
    // Bound here as well as exported: a host linked into an executable exports no symbols.
    JNINativeMethod native{const_cast<char*>(kJniSendMessage.name), const_cast<char*>(kJniSendMessage.signature),
                           reinterpret_cast<void*>(&NativeSendMessage)};
    if (env->RegisterNatives(local, &native, 1) != JNI_OK) {
        env->ExceptionClear();
        env->DeleteLocalRef(local);
        Log::Error("JniHost: " + hostClass + " declares no static native void SendMessage(String, String, String)");
        return nullptr;
    }
    auto cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return std::unique_ptr<JniHost>(new JniHost(runtime, vm, cls, hostClass));
}

JniHost::JniHost(Runtime& runtime, JavaVM* vm, jclass hostClass, std::string className)
    : runtime_(runtime), vm_(vm), class_(hostClass), className_(std::move(className)) {}

JniHost::~JniHost() {
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(class_);
}

JNIEnv* JniHost::Env() {
    JNIEnv* env = nullptr;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        tAttached.vm = vm_;
        return env;
    }
    Log::Error("JniHost: this thread cannot join the Java VM");
    return nullptr;
}

bool JniHost::TakeException(JNIEnv* env, const std::string& during) {
    jthrowable ex = env->ExceptionOccurred();
    if (!ex) return false;
    env->ExceptionClear();
    std::string text = "an exception";
    if (jclass objectClass = env->FindClass("java/lang/Object")) {
        jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        auto s = toString ? static_cast<jstring>(env->CallObjectMethod(ex, toString)) : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (s) text = FromJava(env, s);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(objectClass);
    }
    env->DeleteLocalRef(ex);
    Log::Error("JniHost: " + during + ": " + text);
    return true;
}

void JniHost::Call(const std::string& method, const HostArgs& args) {
    const std::string sig = JniSignature(args);
    for (const auto& known : kJniHostMethods) {
        if (method == known.name && sig != known.signature) {
            Log::Error("JniHost: " + FormatHostCall(method, args) + " does not fit the host's " + method +
                       known.signature + "; not called");
            return;
        }
    }
    JNIEnv* env = Env();
    if (!env) return;
    auto [it, fresh] = methods_.try_emplace(method + sig, nullptr);
    if (fresh) it->second = env->GetStaticMethodID(class_, method.c_str(), sig.c_str());
    if (!it->second) {
        if (!TakeException(env, "no static method " + method + sig + " in " + className_))
            Log::Error("JniHost: no static method " + method + sig + " in " + className_);
        methods_.erase(it);
        return;
    }
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    for (size_t i = 0; i < args.size(); ++i) {
        if (const auto* n = std::get_if<int32_t>(&args[i])) {
            values[i].i = *n;
        } else if (const auto* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            values[i].l = ToJava(env, std::get<std::string>(args[i]));
            locals.push_back(values[i].l);
        }
    }
    if (!TakeException(env, FormatHostCall(method, args))) {
        env->CallStaticVoidMethodA(class_, it->second, values.data());
        TakeException(env, FormatHostCall(method, args));
    }
    for (jobject l : locals) env->DeleteLocalRef(l);
}

std::optional<jint> JniHost::CallStaticInt(const char* name) {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    const std::string key = std::string(name) + "()I";
    auto [it, fresh] = methods_.try_emplace(key, nullptr);
    if (fresh) it->second = env->GetStaticMethodID(class_, name, "()I");
    if (!it->second) {
        TakeException(env, "no static method " + key + " in " + className_);
        methods_.erase(it);
        return std::nullopt;
    }
    jint v = env->CallStaticIntMethod(class_, it->second);
    if (TakeException(env, std::string(name) + "()")) return std::nullopt;
    return v;
}

std::optional<std::pair<int, int>> JniHost::SafeArea() {
    auto top = CallStaticInt("GetSafeAreaTop");
    auto bottom = top ? CallStaticInt("GetSafeAreaBottom") : std::nullopt;
    if (!top || !bottom) return std::nullopt;
    if (*top < 0 || *bottom < 0) {
        Log::Error("JniHost: the safe area's insets must not be negative, got " + std::to_string(*top) + ", " +
                   std::to_string(*bottom));
        return std::nullopt;
    }
    return std::pair<int, int>{int(*top), int(*bottom)};
}

std::optional<NetworkReachability> JniHost::QueryReachability() {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    auto [it, fresh] = methods_.try_emplace("GetReachability()I", nullptr);
    if (fresh) it->second = env->GetStaticMethodID(class_, "GetReachability", "()I");
    if (!it->second) {
        TakeException(env, "no static method GetReachability()I in " + className_);
        methods_.erase(it);
        return std::nullopt;
    }
    jint v = env->CallStaticIntMethod(class_, it->second);
    if (TakeException(env, "GetReachability()")) return std::nullopt;
    switch (v) {
        case 0: return NetworkReachability::NotReachable;
        case 1: return NetworkReachability::ReachableViaCarrierDataNetwork;
        case 2: return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    Log::Error("JniHost: GetReachability() answered " + std::to_string(v) + " (0, 1 or 2); the interfaces decide");
    return std::nullopt;
}

void JniHost::Poll() {
    std::deque<QueuedMessage> taken;
    {
        std::lock_guard<std::mutex> lock(QueueMutex());
        taken.swap(Queue());
    }
    for (auto& m : taken) runtime_.PostMessage(std::move(m.object), std::move(m.message), std::move(m.arg));
}

JniHost* InstallJniHost(Runtime& runtime, JavaVM* vm, const std::string& hostClass) {
    auto host = JniHost::Create(runtime, vm, hostClass);
    if (!host) return nullptr;
    JniHost* raw = host.get();
    NativeHostBridge::Get(runtime).SetHost(std::move(host));
    Runtime* rt = &runtime;
    Reachability::Get(runtime).SetHostSource([rt]() -> std::optional<NetworkReachability> {
        if (auto* h = NativeHostBridge::Get(*rt).hostAs<JniHost>()) return h->QueryReachability();
        return std::nullopt;
    });
    return raw;
}

}  // namespace Engine

// The name under which the VM finds the native method of the host class once the library that
// holds the game is loaded.
extern "C" JNIEXPORT void JNICALL Java_org_wyrmpath_host_WyrmHost_SendMessage(JNIEnv* env, jclass cls, jstring object,
                                                                              jstring message, jstring arg) {
    Engine::NativeSendMessage(env, cls, object, message, arg);
}
