// The JNI host against a real Java VM started in this process, with the stand-in host class
// compiled at build time: the game's bridge calls reach Java with their signatures, and Java's
// messages from its own threads reach the game once each, on the game's thread, in order.
#include <jni.h>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "engine/platform/NativeHostJni.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/platform/Reachability.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;
using Wyrmpath::PeloraAdsManager;

namespace {

using R = NetworkReachability;

// One VM per process: a VM cannot be made again once it is gone.
JavaVM* Vm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + WYRM_JNI_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

// The test's own view of the stand-in class.
class JavaSide {
public:
    explicit JavaSide(JavaVM* vm) {
        vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
        cls_ = env_->FindClass(kJniHostClass);
    }
    JNIEnv* env() { return env_; }
    jclass cls() { return cls_; }

    std::vector<std::string> TakeCalls() { return Strings("takeCalls"); }
    void SetReachability(int v) {
        env_->CallStaticVoidMethod(cls_, env_->GetStaticMethodID(cls_, "setReachability", "(I)V"), jint(v));
    }
    // Sends (object, message, arg) triples from a new Java thread; what that thread threw, if anything.
    std::string SendFromThread(const std::vector<std::array<const char*, 3>>& messages) {
        jclass stringClass = env_->FindClass("java/lang/String");
        jobjectArray array = env_->NewObjectArray(jsize(messages.size() * 3), stringClass, nullptr);
        for (size_t i = 0; i < messages.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                if (messages[i][k]) {
                    std::u16string s = Utf8ToUtf16(messages[i][k]);
                    jstring js = env_->NewString(reinterpret_cast<const jchar*>(s.data()), jsize(s.size()));
                    env_->SetObjectArrayElement(array, jsize(i * 3 + k), js);
                    env_->DeleteLocalRef(js);
                }
        jmethodID send = env_->GetStaticMethodID(cls_, "sendFromThread", "([Ljava/lang/String;)Ljava/lang/String;");
        auto thrown = static_cast<jstring>(env_->CallStaticObjectMethod(cls_, send, array));
        EXPECT_FALSE(env_->ExceptionCheck());
        return thrown ? Read(thrown) : "";
    }

private:
    std::string Read(jstring s) {
        std::u16string units(size_t(env_->GetStringLength(s)), u'\0');
        env_->GetStringRegion(s, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
        return Utf16ToUtf8(units);
    }
    std::vector<std::string> Strings(const char* method) {
        auto array = static_cast<jobjectArray>(
            env_->CallStaticObjectMethod(cls_, env_->GetStaticMethodID(cls_, method, "()[Ljava/lang/String;")));
        std::vector<std::string> out;
        for (jsize i = 0; i < env_->GetArrayLength(array); ++i)
            out.push_back(Read(static_cast<jstring>(env_->GetObjectArrayElement(array, i))));
        return out;
    }
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
};

class JniHostTest : public WyrmTest::EngineFixture {
protected:
    void SetUp() override {
        ASSERT_NE(Vm(), nullptr) << "the Java VM did not start";
        java_ = std::make_unique<JavaSide>(Vm());
        ASSERT_NE(java_->cls(), nullptr) << "stand-in host class missing from " << WYRM_JNI_CLASSES;
        host_ = InstallJniHost(rt(), Vm());
        ASSERT_NE(host_, nullptr);
        java_->TakeCalls();
    }
    JavaSide& java() { return *java_; }

    std::unique_ptr<JavaSide> java_;
    JniHost* host_ = nullptr;
};

struct CallCase {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> javaGot;
};

TEST_F(JniHostTest, BridgeRequestsReachTheHostMethodsWithTheirSignatures) {
    const std::vector<CallCase> cases = {
        {"banner", [] { PeloraAdsManager::ShowBanner(0); }, {"ShowBanner(0)"}},
        {"privacy banner", [] { PeloraAdsManager::ShowBanner(100); }, {"ShowBanner(100)"}},
        {"close banner", [] { PeloraAdsManager::CloseBanner(0); }, {"VisableBanner(0)"}},
        {"interstitial", [] { PeloraAdsManager::ShowChaPing(); }, {"ShowChaPing()"}},
        {"video", [] { PeloraAdsManager::ShowVideo([] {}, nullptr); }, {"ShowVideo()"}},
        {"more games", [] { PeloraAdsManager::MoreGame(); }, {"MoreGame()"}},
        {"quit", [] { PeloraAdsManager::Instance()->Quit(); }, {"OutGame(1)"}},
        {"vibration", [] { PeloraAdsManager::Instance()->CreateVibrator(100); }, {"createVibrator(100)"}},
        {"negative int", [] { PeloraAdsManager::ShowBanner(-2147483647 - 1); }, {"ShowBanner(-2147483648)"}},
        {"generic call, every argument kind",
         [] {
             TarnTools::CommTools::ExecuteJavaFunc("Echo", {"渠道 🐍 \"q\"", -7, true});
         },
         {"Echo(\"渠道 🐍 \\\"q\\\"\", -7, true)"}},
        {"reachability", [] { Reachability::InternetReachability(); }, {"GetReachability()"}},
        {"safe area",
         [] {
             auto inset = NativeHostBridge::Get(Runtime::Current()).host().SafeArea();
             EXPECT_EQ(inset, (std::optional<std::pair<int, int>>{{90, 24}}));
         },
         {"GetSafeAreaTop()", "GetSafeAreaBottom()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(java().TakeCalls(), c.javaGot);
        EXPECT_FALSE(java().env()->ExceptionCheck());
        Frames(1);  // a new frame, so reachability is asked again
    }
    EXPECT_FALSE(log_.HasErrors()) << log_.lines().back().text;
}

struct Handled {
    std::string what;
    std::thread::id thread;
    std::string channel;  // ChannelName when it ran
    bool operator==(const Handled& o) const { return what == o.what && thread == o.thread && channel == o.channel; }
};

TEST_F(JniHostTest, MessagesFromAJavaThreadAreHandledOnceEachOnTheGameThreadInOrder) {
    std::vector<Handled> handled;
    auto record = [&handled](const char* what) {
        return [&handled, what] { handled.push_back({what, std::this_thread::get_id(), PeloraAdsManager::ChannelName}); };
    };
    const auto game = std::this_thread::get_id();
    PeloraAdsManager::ShowVideo(record("reward"), record("fail"));
    java().TakeCalls();

    std::string thrown = java().SendFromThread({{"PeloraAdsManager", "VideoRewardCallBack", ""},
                                                {nullptr, "VideoRewardFail", nullptr},  // the receiver by default
                                                {"PeloraAdsManager", "SendChannelInfo", "store-7"}});
    EXPECT_EQ(thrown, "");
    EXPECT_TRUE(handled.empty()) << "nothing runs on the host's thread";
    EXPECT_EQ(JniHost::PendingMessages(), 3u);
    Frames(1);
    EXPECT_EQ(handled, (std::vector<Handled>{{"reward", game, "debug"}, {"fail", game, "debug"}}));
    EXPECT_EQ(*PeloraAdsManager::ChannelName, "store-7");
    EXPECT_EQ(JniHost::PendingMessages(), 0u);
    Frames(3);
    EXPECT_EQ(handled.size(), 2u) << "each message is handled once";

    // The channel now comes first, and its text survives the trip through Java's strings.
    handled.clear();
    PeloraAdsManager::ShowVideo(record("second reward"), nullptr);
    EXPECT_EQ(java().SendFromThread({{"PeloraAdsManager", "SendChannelInfo", "渠道🐍"},
                                     {"PeloraAdsManager", "VideoRewardCallBack", "ignored"},
                                     {"PeloraAdsManager", "VideoRewardCallBack", ""}}),
              "");
    Frames(1);
    EXPECT_EQ(handled, (std::vector<Handled>{{"second reward", game, "渠道🐍"}}));
    EXPECT_FALSE(log_.HasErrors());
}

TEST_F(JniHostTest, AMessageWithoutANameIsRefusedToTheHost) {
    std::string thrown = java().SendFromThread({{"PeloraAdsManager", nullptr, "x"}});
    EXPECT_EQ(thrown, "java.lang.IllegalArgumentException: SendMessage needs a message name");
    EXPECT_EQ(JniHost::PendingMessages(), 0u);
}

struct BadCallCase {
    const char* name;
    std::string method;
    HostArgs args;
    std::vector<std::string> javaGot;
    std::string error;
};

TEST_F(JniHostTest, BadCallsAreLoggedAndTheNextCallStillWorks) {
    const std::vector<BadCallCase> cases = {
        {"known method, wrong argument type",
         "ShowBanner",
         {"0"},
         {},
         "JniHost: ShowBanner(\"0\") does not fit the host's ShowBanner(I)V; not called"},
        {"known method, missing argument", "createVibrator", {}, {}, "does not fit the host's createVibrator(I)V"},
        {"a method with a result", "GetReachability", {}, {}, "does not fit the host's GetReachability()I"},
        {"no such method", "NoSuchThing", {1}, {}, "no static method NoSuchThing(I)V in org/wyrmpath/host/WyrmHost"},
        {"host throws", "Boom", {3}, {"Boom(3)"}, "JniHost: Boom(3): java.lang.IllegalStateException: host broke on 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        NativeHostBridge::Get(rt()).Call(c.method, c.args);
        EXPECT_EQ(java().TakeCalls(), c.javaGot);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].text.find(c.error), std::string::npos) << log_.lines()[0].text;
        EXPECT_FALSE(java().env()->ExceptionCheck()) << "no exception left pending";
        PeloraAdsManager::ShowChaPing();
        EXPECT_EQ(java().TakeCalls(), std::vector<std::string>{"ShowChaPing()"});
    }
}

struct ReachCase {
    int javaAnswer;
    R expect;
    bool error;
};

TEST_F(JniHostTest, ReachabilityComesFromTheHostUnlessItsAnswerIsOutOfRange) {
    Reachability::Get(rt()).SetProbe([] { return std::vector<InterfaceAddress>{}; });  // the interfaces say offline
    const ReachCase cases[] = {
        {2, R::ReachableViaLocalAreaNetwork, false},
        {1, R::ReachableViaCarrierDataNetwork, false},
        {0, R::NotReachable, false},
        {7, R::NotReachable, true},
        {-1, R::NotReachable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.javaAnswer);
        log_.Clear();
        java().SetReachability(c.javaAnswer);
        Frames(1);
        EXPECT_EQ(Reachability::InternetReachability(), c.expect);
        EXPECT_EQ(log_.HasErrors(), c.error);
    }
}

struct CreateCase {
    const char* hostClass;
    const char* error;
};

TEST_F(JniHostTest, AMissingOrUnfitHostClassLeavesTheHostInPlace) {
    const CreateCase cases[] = {
        {"org/wyrmpath/host/Nowhere", "the host class org/wyrmpath/host/Nowhere is not there"},
        {"java/lang/Math", "java/lang/Math declares no static native void SendMessage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostClass);
        NativeHostBridge::Get(rt()).SetHost(std::make_unique<SubstituteHost>(rt()));
        log_.Clear();
        EXPECT_EQ(InstallJniHost(rt(), Vm(), c.hostClass), nullptr);
        EXPECT_NE(NativeHostBridge::Get(rt()).hostAs<SubstituteHost>(), nullptr);
        ASSERT_TRUE(log_.HasErrors());
        EXPECT_NE(log_.lines().back().text.find(c.error), std::string::npos) << log_.lines().back().text;
        EXPECT_FALSE(java().env()->ExceptionCheck());
    }
}

// Java's type names as JNI writes them.
std::string JniType(const std::string& java) {
    if (java == "int") return "I";
    if (java == "boolean") return "Z";
    if (java == "void") return "V";
    if (java == "String") return "Ljava/lang/String;";
    return "?" + java;
}

// name -> signature of every public static method declared in a Java source.
std::map<std::string, std::string> DeclaredMethods(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, std::string> out;
    static const std::regex decl(R"(public\s+static\s+(?:native\s+)?(\w+)\s+(\w+)\s*\(([^)]*)\))");
    std::string src = text.str();
    for (std::sregex_iterator it(src.begin(), src.end(), decl), end; it != end; ++it) {
        std::string sig = "(";
        std::stringstream params((*it)[3].str());
        std::string param;
        while (std::getline(params, param, ',')) {
            std::stringstream words(param);
            std::string type;
            if (words >> type) sig += JniType(type);
        }
        out[(*it)[2]] = sig + ")" + JniType((*it)[1]);
    }
    return out;
}

// The host class an Android project builds cannot be compiled here, so its declarations are
// read from the source; the stand-in is checked by the VM itself.
TEST_F(JniHostTest, HostClassAndStandInDeclareEveryMethodTheGameCalls) {
    auto shipped = DeclaredMethods(std::string(WYRM_SOURCE_DIR "/platform/android/java/org/wyrmpath/host/WyrmHost.java"));
    ASSERT_FALSE(shipped.empty());
    std::vector<JniHostMethod> all(std::begin(kJniHostMethods), std::end(kJniHostMethods));
    all.push_back(kJniSendMessage);
    for (const auto& m : all) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(shipped[m.name], m.signature) << "in platform/android";
        EXPECT_NE(java().env()->GetStaticMethodID(java().cls(), m.name, m.signature), nullptr) << "in the stand-in";
        java().env()->ExceptionClear();
    }
}

struct SignatureCase {
    HostArgs args;
    const char* signature;
};

TEST(JniSignature, FollowsTheArgumentTypes) {
    const SignatureCase cases[] = {
        {{}, "()V"},
        {{0}, "(I)V"},
        {{true}, "(Z)V"},
        {{"text"}, "(Ljava/lang/String;)V"},
        {{"a", 1, false, std::string("b")}, "(Ljava/lang/String;IZLjava/lang/String;)V"},
    };
    for (const auto& c : cases) EXPECT_EQ(JniSignature(c.args), c.signature) << FormatHostCall("f", c.args);
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::string back;  // the UTF-8 the UTF-16 turns into again
};

TEST(JniStrings, Utf8AndUtf16RoundTripAndBadBytesBecomeReplacementCharacters) {
    const std::vector<Utf8Case> cases = {
        {"ascii", "abc", u"abc", "abc"},
        {"empty", "", u"", ""},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"chinese", "渠道", u"渠道", "渠道"},
        {"outside the basic plane", "🐍", u"\U0001F40D", "🐍"},
        {"stray byte",
         "a\xff"
         "b",
         u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},
        {"cut short", "\xe6\xb8", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong", "\xc0\xaf", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.back);
    }
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "a lone surrogate";
}

}  // namespace
