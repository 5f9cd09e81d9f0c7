#include <gtest/gtest.h>
#include <filesystem>
#include "engine/render/Texture.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class TexturePngTest : public WyrmTest::EngineFixture {
protected:
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("wyrm_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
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

TEST_F(TexturePngTest, FailuresReturnNothingAndSayWhy) {
    EXPECT_EQ(Texture::LoadPng((dir_ / "missing.png").string()), nullptr);
    EXPECT_TRUE(log_.Contains("missing.png"));
    Texture t(2, 2);
    EXPECT_FALSE(t.SavePng((dir_ / "no" / "such" / "dir.png").string()));
    EXPECT_TRUE(log_.HasErrors());
}

}  // namespace
