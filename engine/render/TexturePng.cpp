// The one home of the stb image implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <cstring>
#include "engine/core/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

bool Texture::SavePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) {
        Log::Error("SavePng " + path + ": the texture is empty");
        return false;
    }
    int channels = bytesPerPixel();
    if (!stbi_write_png(path.c_str(), width_, height_, channels, pixels().data(), width_ * channels)) {
        Log::Error("SavePng " + path + ": cannot write the file");
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    std::string why;
    auto file = AssetFiles::Read(path, &why);
    if (!file) {
        Log::Error("LoadPng " + why);
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file->data());
    const int size = int(file->size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, size, &w, &h, &n)) {
        Log::Error("LoadPng " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return nullptr;
    }
    // Grey stays one channel, grey+alpha and palettes become RGBA, colour keeps its alpha or not.
    int want = n == 1 ? 1 : (n == 3 ? 3 : 4);
    stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &n, want);
    if (!data) {
        Log::Error("LoadPng " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return nullptr;
    }
    TextureFormat f = want == 1 ? TextureFormat::R8 : want == 3 ? TextureFormat::RGB8 : TextureFormat::RGBA8;
    auto t = std::make_shared<Texture>(w, h, f, path);
    std::memcpy(t->pixels().data(), data, size_t(w) * size_t(h) * size_t(want));
    stbi_image_free(data);
    return t;
}

}  // namespace Engine
