// The folder SDL gives for the app's data is the one the settings store has always defaulted to,
// so taking the platform's place moves no player's saves.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/SdlApi.hpp"

namespace fs = std::filesystem;

namespace {
// Sets (or, with none, unsets) a variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(DataFolder, SdlsPreferencePathIsTheStoresDefaultFolder) {
    if (!Engine::Sdl()) GTEST_SKIP() << "no SDL: " << Engine::SdlError();
    const fs::path tmp = fs::temp_directory_path() / ("wyrm-pref-" + std::to_string(::getpid()));
    struct Case {
        std::optional<std::string> xdg, home;
    } cases[] = {{(tmp / "xdg").string(), (tmp / "home").string()}, {std::nullopt, (tmp / "home").string()}};
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        const std::string pref = Engine::SdlPrefPath("wyrmpath");
        EXPECT_EQ(pref, fs::path(Engine::SettingsStore::DefaultPath()).parent_path().string())
            << c.xdg.value_or("(no XDG_DATA_HOME)");
        EXPECT_TRUE(fs::is_directory(pref)) << pref;
    }
    fs::remove_all(tmp);
}
