// Serves a remote plan on 127.0.0.1 so a developer can try plans against a local build.
//   plan_server --port 8080 --plan plan.txt [--assets DIR] [--switch-path PATH] [--switch-answer 1]
// The game asks two addresses of its server (assets/config/plan.json): the plan at
// /Byte/class/<planId>/OpenInfo.php and the on/off switch at its switchPath. The switch path
// answers with the switch text; any other GET whose path ends in "/OpenInfo.php" answers with
// the first line of the plan file, read afresh for every request so edits show at once.
#include <httplib.h>
#include <filesystem>
#include <stdexcept>
#include "engine/io/JsonFile.hpp"
#include "game/ads/PlanSettings.hpp"
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr const char* kPlanSuffix = "/OpenInfo.php";

struct Options {
    int port = -1;
    std::string planFile;
    std::string assets = WYRM_DEFAULT_ASSETS_DIR;
    std::optional<std::string> switchPath;  // none: the game's, from the assets' config/plan.json
    std::string switchAnswer = "1";
};

void Usage(std::ostream& out) {
    out << "usage: plan_server --port N --plan FILE [--assets DIR] [--switch-path PATH] [--switch-answer TEXT]\n"
           "  --port N             port on 127.0.0.1 (0: any free port, printed at start)\n"
           "  --plan FILE          file whose first line is the plan: whole numbers from 0 up joined\n"
           "                       by '-', one per placement from placement 0, e.g. 0-2-1-0-0-1-0-0-1-0-0\n"
           "  --assets DIR         the game's assets, whose config/plan.json names the switch path\n"
           "                       (default: the tree's)\n"
           "  --switch-path PATH   the path answered with the switch text (default: the game's,\n"
           "                       switchPath of config/plan.json: /switch/OpenInfo.php)\n"
           "  --switch-answer TEXT the switch text (default 1, which switches it on)\n"
           "Any other path ending in /OpenInfo.php gets the plan; everything else 404.\n";
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            std::exit(0);
        } else if ((a == "--port" || a == "--plan" || a == "--assets" || a == "--switch-path" || a == "--switch-answer") &&
                   !(v = value())) {
            std::cerr << a << " needs a value\n";
            return std::nullopt;
        }
        if (a == "--port") {
            try {
                size_t used = 0;
                o.port = std::stoi(*v, &used);
                if (used != v->size() || o.port < 0 || o.port > 65535) throw std::out_of_range(*v);
            } catch (const std::exception&) {
                std::cerr << "bad port '" << *v << "'\n";
                return std::nullopt;
            }
        } else if (a == "--plan") {
            o.planFile = *v;
        } else if (a == "--assets") {
            o.assets = *v;
        } else if (a == "--switch-path") {
            if (v->empty() || v->front() != '/') {
                std::cerr << "--switch-path takes a path starting with '/'\n";
                return std::nullopt;
            }
            o.switchPath = *v;
        } else if (a == "--switch-answer") {
            o.switchAnswer = *v;
        } else {
            std::cerr << "unknown option '" << a << "'\n";
            return std::nullopt;
        }
    }
    if (o.port < 0 || o.planFile.empty()) {
        std::cerr << "--port and --plan are required\n";
        return std::nullopt;
    }
    return o;
}

std::optional<std::string> ReadPlan(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        Usage(std::cerr);
        return 2;
    }
    Options o = *options;
    // The paths the game asks, as its own settings give them.
    Wyrmpath::PlanSettings game;
    try {
        const std::string planJson = o.assets + "/config/plan.json";
        if (std::filesystem::exists(planJson)) game = Wyrmpath::LoadPlanSettings(planJson);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    const std::string switchPath = o.switchPath.value_or(game.switchPath);

    // Signals wait on one thread; the server's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.Get(".*", [&o, switchPath](const httplib::Request& req, httplib::Response& res) {
        res.status = 200;
        if (req.path == switchPath) {
            res.set_content(o.switchAnswer, "text/plain");
        } else if (EndsWith(req.path, kPlanSuffix)) {
            if (auto plan = ReadPlan(o.planFile)) {
                res.set_content(*plan, "text/plain");
            } else {
                res.status = 500;
                res.set_content("plan file unreadable", "text/plain");
            }
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
        std::cout << "GET " << req.path << " -> " << res.status << " " << res.body << std::endl;
    });

    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << o.port << "\n";
        return 1;
    }
    std::cout << "plan server on http://127.0.0.1:" << port << ": the plan (first line of " << o.planFile
              << ") at /Byte/class/" << game.planId << kPlanSuffix << " and any other path ending in " << kPlanSuffix
              << "; the switch (\"" << o.switchAnswer << "\") at " << switchPath << std::endl;

    std::thread waiter([&server, &stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    server.listen_after_bind();
    // Ends the waiter if the server stopped by itself; a pending signal after that is harmless.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
