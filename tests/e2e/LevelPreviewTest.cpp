// The designers' level picture: its text is drawn and a hazard's reach stands out.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "engine/render/Texture.hpp"

namespace fs = std::filesystem;

TEST(LevelPreviewTest, DrawsTheHeaderTextAndTheHazardsReach) {
    const fs::path dir = fs::temp_directory_path() / ("wyrm-preview-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd = std::string(WYRM_PREVIEW_PATH " --level 3 --out ") + dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto png = Engine::Texture::LoadPng((dir / "level_003.png").string());
    fs::remove_all(dir);
    ASSERT_TRUE(png);
    // White letters with their dark outline in the header strip; the level's blade hatched in red.
    int white = 0, outline = 0, red = 0;
    for (int y = 0; y < png->height(); ++y)
        for (int x = 0; x < png->width(); ++x) {
            const Engine::Color c = png->GetPixel(x, y);
            if (y < 40) {
                white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
                outline += c.r < 0.2f && c.g < 0.2f && c.b < 0.3f;
            }
            red += c.r > 0.9f && c.g < 0.35f && c.b < 0.35f;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(outline, 200);
    EXPECT_GT(red, 100);
}
