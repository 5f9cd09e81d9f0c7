// What a player hears: a run recorded with --audio-out has every wall pass, cut, win and loss
// audible at the frame the game played it, over music that sits well under the effects, and
// nothing clips. The music is taken out of the recording by its known clip, so what is left
// is the effects alone.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include "engine/audio/AudioClip.hpp"
#include "support/WavFile.hpp"
#include "tools/soundgen/ClipMeasures.hpp"
#include "tools/soundgen/SoundTable.hpp"

namespace fs = std::filesystem;
using WyrmTest::WavFile;
using namespace SoundMeasure;

namespace {

struct Run {
    std::string name;
    double frameTime;
};

// The first level (by number) whose first obstacle in the middle of the track is a blade, which
// a snake held straight runs into; 0 when no level has one.
int LevelWithCentreBlade() {
    for (int n = 1; n < 1000; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "level_%03d.json", n);
        fs::path p = fs::path(WYRM_SOURCE_DIR) / "assets" / "levels" / file;
        if (!fs::exists(p)) return 0;
        auto level = nlohmann::json::parse(std::ifstream(p));
        for (auto& item : level["LevelItemCfgs"]) {
            const std::string kind = item["ItemName"];
            if (kind.rfind("Wall_", 0) == 0 || kind == "ClampGate" || std::fabs(item["Position"][0].get<double>()) > 1.0)
                continue;
            if (kind == "Blade") return n;
            break;
        }
    }
    return 0;
}

class AudioRecordingTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-audio-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AudioRecordingTest() { fs::create_directories(dir); }
    ~AudioRecordingTest() override { fs::remove_all(dir); }

    WavFile Record(const std::string& args, double frameTime) {
        const fs::path wav = dir / "run.wav";
        char ft[32];
        std::snprintf(ft, sizeof ft, "%.6f", frameTime);
        const std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / "data").string() +
                                " --frame-time " + ft + " " + args + " --audio-out " + wav.string() + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        return WavFile::Read(wav.string());
    }

    static std::vector<float> Clip(const std::string& name) {
        auto clip = Engine::AudioClip::LoadFile(std::string(WYRM_SOURCE_DIR "/assets/sounds/") + name + ".ogg");
        std::vector<float> s;
        if (clip)
            for (int16_t v : clip->samples()) s.push_back(float(v) / 32768.f);
        return s;
    }

    // Every sound but the music is heard at its cue, over the music; the effects' mean sits
    // 8-10 dB over the music; the mix never clips; and the sounds are those expected. Gives
    // each sound's onset in seconds, in cue order.
    std::vector<std::pair<std::string, double>> CheckEffects(const WavFile& w, const std::vector<std::string>& expected) {
        std::vector<std::pair<std::string, double>> onsets;
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(w.frequency, 44100);
        if (!w.error.empty() || w.frequency != 44100) return onsets;
        const auto rec = w.Mono();
        const int rate = w.frequency;
        EXPECT_LT(Peak(rec), 0.99) << "the mix clips";

        // The music: from its cue on, the recording is the clip at one gain plus the effects,
        // until the level ends (the music then fades; the result sound is 1 s after that).
        const WavFile::Cue* bgCue = nullptr;
        int64_t end = w.frames();
        for (auto& c : w.cues) {
            if (c.label == "BG" && !bgCue) bgCue = &c;
            if ((c.label == "Win" || c.label == "Fail") && end == w.frames()) end = c.frame - int64_t(1.1 * rate);
        }
        if (!bgCue) {
            ADD_FAILURE() << "no music";
            return onsets;
        }
        const auto bg = Clip("BG");
        if (bg.empty()) {
            ADD_FAILURE() << "no music clip";
            return onsets;
        }
        auto music = [&](int64_t i) { return double(bg[size_t((i - bgCue->frame) % int64_t(bg.size()))]); };
        double num = 0, den = 0;
        for (int64_t i = bgCue->frame; i < end; ++i) {
            num += rec[size_t(i)] * music(i);
            den += music(i) * music(i);
        }
        if (den <= 0) {
            ADD_FAILURE() << "the music is silent";
            return onsets;
        }
        const double gain = num / den;
        EXPECT_NEAR(gain, SoundTable::kMusicChannelVolume * SoundTable::kCentrePanGain, 0.02) << "music gain in the mix";
        std::vector<float> effects(rec), musicPart(rec.size(), 0.f);
        for (int64_t i = bgCue->frame; i < end; ++i) {
            musicPart[size_t(i)] = float(gain * music(i));
            effects[size_t(i)] -= musicPart[size_t(i)];
        }
        const double musicDb = Db(Rms(std::span<const float>(musicPart).subspan(size_t(bgCue->frame),
                                                                                size_t(end - bgCue->frame))));
        EXPECT_NEAR(musicDb, -25.0, 2.0);

        std::vector<std::string> heard;
        double effectsSum = 0;
        int effectsCount = 0;
        const int64_t ms = rate / 1000;
        for (auto& c : w.cues) {
            if (c.label == "BG") continue;
            heard.push_back(c.label);
            SCOPED_TRACE(c.label + " at " + std::to_string(double(c.frame) / rate) + " s");
            std::span<const float> e(effects);
            // Onset: the first 2-ms window from 50 ms before the cue that is 6 dB over the
            // loudest window of the quarter second before that.
            const int64_t from = c.frame - 50 * ms;
            if (from - 250 * ms <= 0) {
                ADD_FAILURE() << "too early to measure";
                continue;
            }
            double before = 0;
            for (int64_t i = from - 250 * ms; i + 2 * ms <= from; i += 2 * ms)
                before = std::max(before, Rms(e.subspan(size_t(i), size_t(2 * ms))));
            int64_t onset = -1;
            for (int64_t i = from; i + 2 * ms < c.frame + 100 * ms && i + 2 * ms <= int64_t(e.size()); i += ms / 2)
                if (Rms(e.subspan(size_t(i), size_t(2 * ms))) > std::max(2 * before, Linear(-50))) {
                    onset = i;
                    break;
                }
            if (onset < 0) {
                ADD_FAILURE() << "not heard";
                continue;
            }
            onsets.emplace_back(c.label, double(onset) / rate);
            EXPECT_LE(std::llabs(onset - c.frame), 50 * ms);
            // Loud enough over the music where the music still plays.
            const size_t length = std::min(Clip(c.label).size(), e.size() - size_t(c.frame));
            const double body = Db(BodyRms(e.subspan(size_t(c.frame), length), rate));
            if (c.frame + int64_t(length) <= end) {
                double under = Db(Rms(std::span<const float>(musicPart).subspan(size_t(c.frame), length)));
                EXPECT_GT(body - under, 5.0) << "buried by the music";
            }
            effectsSum += body;
            ++effectsCount;
        }
        EXPECT_EQ(heard, expected);
        EXPECT_GT(effectsCount, 0);
        if (effectsCount > 0) {
            const double under = effectsSum / effectsCount - musicDb;
            EXPECT_GE(under, SoundTable::kMusicUnderEffectsMinDb - 0.5);
            EXPECT_LE(under, SoundTable::kMusicUnderEffectsMaxDb + 0.5);
        }
        return onsets;
    }
};

class AudioRecordingFrameTimeTest : public AudioRecordingTest, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(AudioRecordingFrameTimeTest, AWonLevelSoundsEachWallAndTheWinAtTheirFrames) {
    WavFile w = Record("--level 1 --autoplay --seconds 45 --trace " + (dir / "trace.jsonl").string(), GetParam());
    ASSERT_EQ(w.error, "");
    std::vector<std::string> expected;
    for (auto& c : w.cues)
        if (c.label != "BG") expected.push_back(c.label);
    // The bot passes walls and wins; whatever walls and towers the level holds, the last sound is the win.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back(), "Win");
    EXPECT_GE(std::count(expected.begin(), expected.end(), "Door"), 2);
    const auto onsets = CheckEffects(w, expected);

    // Each wall pass is heard within 50 ms of the frame whose trace line shows the new length.
    std::vector<double> lengthChanges;
    std::ifstream trace(dir / "trace.jsonl");
    int last = -1;
    for (std::string line; std::getline(trace, line);) {
        auto f = nlohmann::json::parse(line);
        if (f["state"] != "Playing") continue;
        if (last >= 0 && f["length"].get<int>() != last) lengthChanges.push_back(f["time"].get<double>());
        last = f["length"].get<int>();
    }
    int doors = 0;
    for (auto& [label, at] : onsets) {
        if (label != "Door") continue;
        ++doors;
        double nearest = 1e9;
        for (double t : lengthChanges) nearest = std::min(nearest, std::fabs(t - at));
        EXPECT_LE(nearest, 0.050) << "the wall pass heard at " << at << " s is not near a length change in the trace";
    }
    EXPECT_GE(doors, 2);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, AudioRecordingFrameTimeTest, ::testing::Values(1.0 / 20, 1.0 / 60, 1.0 / 120),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return std::to_string(int(std::lround(1 / i.param))) + "fps";
                         });

TEST_F(AudioRecordingTest, ACutIntoTheHeadSoundsTheBladeThenTheLoss) {
    const int level = LevelWithCentreBlade();
    if (!level) GTEST_SKIP() << "no level has a blade in the middle of the track";
    std::ofstream(dir / "straight.json") << R"([{"at": 1.5, "state": "Playing"}, {"at": 1.5, "joystick": [0, 0.6]}])";
    WavFile w = Record("--level " + std::to_string(level) + " --script " + (dir / "straight.json").string() +
                           " --seconds 30",
                       1.0 / 60);
    ASSERT_EQ(w.error, "");
    std::vector<std::string> expected;
    for (auto& c : w.cues)
        if (c.label != "BG") expected.push_back(c.label);
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "Dao"), 1);
    EXPECT_EQ(expected.back(), "Fail");
    CheckEffects(w, expected);
}

TEST_F(AudioRecordingTest, WeavingThroughTheHazardsPlaysOneSoundAHitAndNeverClips) {
    // Runs that cut the body over and over, where a hazard touches several pieces at once.
    for (const char* args : {"--level 11 --strategy weave:16", "--level 38 --strategy weave:7"}) {
        SCOPED_TRACE(args);
        const fs::path wav = dir / "weave.wav", err = dir / "err.txt";
        const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --data-dir " + (dir / "data").string() + " " +
                                args + " --until Win,Fail --seconds 90 --audio-out " + wav.string() + " >/dev/null 2>" +
                                err.string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        fs::remove_all(dir / "data");
        std::string last, line;
        for (std::ifstream in(err); std::getline(in, line);) last = line;
        EXPECT_NE(last.find(" 0 samples clipped"), std::string::npos) << last;
        const WavFile w = WavFile::Read(wav.string());
        ASSERT_EQ(w.error, "");
        EXPECT_LT(Peak(w.Mono()), 0.99) << "the mix clips";
        for (size_t i = 1; i < w.cues.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(w.cues[i].label == w.cues[j].label && w.cues[i].frame == w.cues[j].frame)
                    << w.cues[i].label << " started twice at frame " << w.cues[i].frame;
    }
}
