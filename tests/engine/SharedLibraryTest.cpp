#include <cmath>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/SharedLibrary.hpp"

using namespace Engine;

namespace {

struct MathApi {
    double (*cos)(double);
    double (*hypot)(double, double);
};

bool BindMath(SharedLibrary& lib, MathApi& m) { return lib.Bind(m.cos, "cos") && lib.Bind(m.hypot, "hypot"); }

TEST(SharedLibraryTest, ASystemLibraryOpensAndItsFunctionsAreCalledThroughTheTable) {
    LibraryApi<MathApi> api("libm.so.6", &BindMath);
    const MathApi* m = api.Get();
    ASSERT_NE(m, nullptr) << api.error();
    EXPECT_EQ(m->cos(0.0), 1.0);
    EXPECT_EQ(m->hypot(3.0, 4.0), 5.0);
    EXPECT_EQ(api.error(), "");
    EXPECT_EQ(api.Get(), m);  // bound once
}

TEST(SharedLibraryTest, AMissingLibraryOrSymbolGivesNoTableAndAnErrorNamingIt) {
    struct Case {
        const char* soname;
        const char* symbol;
        std::vector<std::string> inError;
    };
    const Case cases[] = {
        {"libwyrm-missing.so.0", "cos", {"cannot load libwyrm-missing.so.0: ", "libwyrm-missing.so.0"}},
        {"libm.so.6", "wyrm_missing_function", {"libm.so.6 has no wyrm_missing_function: ", "wyrm_missing_function"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.symbol);
        static const char* symbol;
        symbol = c.symbol;
        LibraryApi<MathApi> api(c.soname, [](SharedLibrary& lib, MathApi& m) { return lib.Bind(m.cos, symbol); });
        EXPECT_EQ(api.Get(), nullptr);
        EXPECT_EQ(api.Get(), nullptr);
        std::string error = api.error();
        // The library's name, then the loader's own message after it.
        EXPECT_EQ(error.rfind(c.inError[0], 0), 0u) << error;
        EXPECT_GT(error.size(), c.inError[0].size()) << error;
        EXPECT_NE(error.find(c.inError[1], c.inError[0].size()), std::string::npos) << error;
    }
}

TEST(SharedLibraryTest, ThreadsAskingAtOnceGetTheOneTable) {
    LibraryApi<MathApi> api("libm.so.6", &BindMath);
    std::vector<const MathApi*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = api.Get(); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const MathApi* m : seen) EXPECT_EQ(m, seen[0]);
    EXPECT_EQ(seen[0]->cos(0.0), 1.0);
}

}  // namespace
