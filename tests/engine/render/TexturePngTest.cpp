#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include "engine/render/Texture.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class TexturePngTest : public WyrmTest::EngineFixture {
protected:
    // One folder per test process: the suite's tests run side by side in processes of their own,
    // where the fixture can sit at the same address.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("wyrm_png_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TexturePngTest() { std::filesystem::create_directories(dir_); }
    ~TexturePngTest() override { std::filesystem::remove_all(dir_); }
};

TEST_F(TexturePngTest, SaveThenLoadKeepsSizeFormatAndEveryPixel) {
    for (TextureFormat f : {TextureFormat::RGB8, TextureFormat::RGBA8, TextureFormat::R8}) {
        Texture t(7, 5, f);
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                t.SetPixel(x, y, Color(x / 6.f, y / 4.f, (x + y) % 2 ? 1.f : 0.2f, x == y ? 0.f : 1.f));
        std::string path = (dir_ / ("t" + std::to_string(int(f)) + ".png")).string();
        ASSERT_TRUE(t.SavePng(path));
        auto back = Texture::LoadPng(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), 7);
        EXPECT_EQ(back->height(), 5);
        EXPECT_EQ(back->format(), f);
        EXPECT_EQ(back->pixels(), t.pixels());
    }
}

// A painted texture paints once, at its first read of any kind, and not before.
TEST_F(TexturePngTest, PainterRunsOnceAtTheFirstRead) {
    struct Case {
        const char* name;
        std::function<void(Texture&)> read;
    };
    const std::string path = (dir_ / "painted.png").string();
    const Case cases[] = {
        {"pixels", [](Texture& t) { EXPECT_EQ(t.pixels()[4], 255); }},  // pixel (1, 0): red
        {"GetPixel", [](Texture& t) { EXPECT_FLOAT_EQ(t.GetPixel(1, 0).r, 1.f); }},
        {"SetPixel", [](Texture& t) { t.SetPixel(0, 0, Color::Black()); }},
        {"SavePng", [&](Texture& t) { EXPECT_TRUE(t.SavePng(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t(3, 2, TextureFormat::RGBA8);
        int runs = 0;
        t.SetPainter([&](Texture& self) {
            ++runs;
            self.SetPixel(1, 0, Color(1.f, 0.f, 0.f));  // the painter may read and write through the texture
        });
        EXPECT_FALSE(t.painted());
        EXPECT_EQ(runs, 0);
        c.read(t);
        c.read(t);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(t.painted());
        EXPECT_FLOAT_EQ(t.GetPixel(1, 0).g, 0.f);
    }
    Texture resized(3, 2);
    resized.SetPainter([](Texture&) { FAIL() << "a resize drops the painter"; });
    resized.Resize(4, 4);
    EXPECT_EQ(resized.pixels().size(), 64u);
}

TEST_F(TexturePngTest, FailuresReturnNothingAndSayWhy) {
    EXPECT_EQ(Texture::LoadPng((dir_ / "missing.png").string()), nullptr);
    EXPECT_TRUE(log_.Contains("missing.png"));
    Texture t(2, 2);
    EXPECT_FALSE(t.SavePng((dir_ / "no" / "such" / "dir.png").string()));
    EXPECT_TRUE(log_.HasErrors());
}

}  // namespace
