#pragma once
// A headless run of the game in a folder of its own, driven by a script: its store, script,
// dumps and error output all live in the folder, which goes with the test.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace WyrmTest {

class ScriptedRun : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string err;  // what the last run wrote to its error output

    explicit ScriptedRun(const std::string& prefix) {
        dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScriptedRun() override { std::filesystem::remove_all(dir); }

    // The exit code of the run with `args` and `script`.
    int Run(const std::string& args, const nlohmann::json& script) {
        std::ofstream(dir / "script.json") << script.dump();
        std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / "data").string() + " --script " +
                          (dir / "script.json").string() + " " + args + " >/dev/null 2>" + (dir / "err.txt").string();
        int status = std::system(cmd.c_str());
        std::ifstream e(dir / "err.txt");
        err.assign(std::istreambuf_iterator<char>(e), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    std::string P(const std::string& name) { return (dir / name).string(); }
};

}  // namespace WyrmTest
