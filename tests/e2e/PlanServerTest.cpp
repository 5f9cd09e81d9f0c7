// The developers' plan server answers the two addresses the game asks, as its settings give them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "game/ads/PlanSettings.hpp"

extern char** environ;
namespace fs = std::filesystem;

namespace {
// A plan server on a free port, stopped when the test ends.
class PlanServer {
public:
    explicit PlanServer(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), {WYRM_PLAN_SERVER_PATH, "--port", "0"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!spawned) pid_ = -1;
        // Its first line names the port and the paths it answers.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') banner += c;
        close(out[0]);
        std::smatch m;
        if (std::regex_search(banner, m, std::regex(R"(127\.0\.0\.1:(\d+))"))) port = std::stoi(m[1]);
    }
    ~PlanServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::pair<int, std::string> Get(const std::string& path) const {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Get(path);
        return res ? std::pair{res->status, res->body} : std::pair{-1, std::string()};
    }
    std::string banner;
    int port = 0;

private:
    pid_t pid_ = -1;
};
}  // namespace

TEST(PlanServerTest, AnswersThePlanAndTheSwitchWhereTheGameAsks) {
    const fs::path plan = fs::temp_directory_path() / ("wyrm-plan-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(plan) << "0-2-1-0-0-1-0-0-1-0-0\nignored\n";
    const Wyrmpath::PlanSettings game = Wyrmpath::LoadPlanSettings(std::string(WYRM_DEFAULT_ASSETS_DIR) +
                                                                   "/config/plan.json");
    const std::string planPath = "/Byte/class/" + game.planId + "/OpenInfo.php";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::tuple<std::string, int, std::string>> answers;  // path, status, body
    } cases[] = {
        {{},
         {{game.switchPath, 200, "1"},
          {planPath, 200, "0-2-1-0-0-1-0-0-1-0-0"},
          {"/other/OpenInfo.php", 200, "0-2-1-0-0-1-0-0-1-0-0"},
          {"/OpenInfo", 404, "not found"}}},
        {{"--switch-path", "/old/OpenInfo.php", "--switch-answer", "0"},
         {{"/old/OpenInfo.php", 200, "0"}, {game.switchPath, 200, "0-2-1-0-0-1-0-0-1-0-0"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--plan", plan.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        PlanServer server(args);
        ASSERT_GT(server.port, 0) << server.banner;
        for (const auto& [path, status, body] : c.answers) {
            EXPECT_EQ(server.Get(path), std::pair(status, body)) << path;
        }
    }
    fs::remove(plan);
}
