#include "engine/render/GlProgramCache.hpp"
#include <epoxy/gl.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "engine/core/Log.hpp"

namespace Engine {
namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'W', 'Y', 'R', 'M', 'P', 'R', 'G', '1'};

// magic, key check, binary format, payload length, payload hash; then the payload.
struct Header {
    char magic[8];
    uint64_t keyCheck;
    uint32_t format;
    uint32_t length;
    uint64_t payloadHash;
};

std::atomic<int> gLoaded{0}, gStored{0}, gRejected{0};

uint64_t Fnv1a(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

void DrainGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void Reject(const fs::path& file, const char* why) {
    ++gRejected;
    Log::Warning("RendererGl: program cache entry " + file.filename().string() + " " + why + "; compiling it afresh");
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

GlProgramCache::GlProgramCache(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    const int version = epoxy_gl_version();
    const bool api = epoxy_is_desktop_gl() ? version >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                           : version >= 30;
    if (!api) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    DrainGlErrors();
    if (formats <= 0) return;
    driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n' +
              GlString(GL_SHADING_LANGUAGE_VERSION);
    enabled_ = true;
}

uint64_t GlProgramCache::Key(const std::string& vertex, const std::string& fragment, uint64_t seed) const {
    uint64_t h = Fnv1a(driver_.data(), driver_.size(), seed);
    h = Fnv1a("\0", 1, h);
    h = Fnv1a(vertex.data(), vertex.size(), h);
    h = Fnv1a("\0", 1, h);
    return Fnv1a(fragment.data(), fragment.size(), h);
}

std::string GlProgramCache::EntryPath(const std::string& vertex, const std::string& fragment) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin",
                  static_cast<unsigned long long>(Key(vertex, fragment, 0xcbf29ce484222325ULL)));
    return (fs::path(folder_) / name).string();
}

unsigned GlProgramCache::Load(const std::string& vertex, const std::string& fragment) {
    if (!enabled_) return 0;
    const fs::path file = EntryPath(vertex, fragment);
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h{};
    if (bytes.size() < sizeof h) {
        Reject(file, "is cut short");
        return 0;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    const char* payload = bytes.data() + sizeof h;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.keyCheck != Key(vertex, fragment, 0x84222325cbf29ce4ULL) ||
        h.length != bytes.size() - sizeof h || h.payloadHash != Fnv1a(payload, h.length, 0xcbf29ce484222325ULL)) {
        Reject(file, "is damaged");
        return 0;
    }
    GLuint p = glCreateProgram();
    glProgramBinary(p, h.format, payload, GLsizei(h.length));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // A format the driver no longer takes raises an error; it is handled here, not left for a frame.
    DrainGlErrors();
    if (!ok) {
        glDeleteProgram(p);
        Reject(file, "is refused by the driver");
        return 0;
    }
    ++gLoaded;
    return p;
}

void GlProgramCache::PrepareToStore(unsigned program) const {
    if (enabled_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void GlProgramCache::Store(unsigned program, const std::string& vertex, const std::string& fragment) {
    if (!enabled_) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(sizeof(Header) + size_t(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, bytes.data() + sizeof(Header));
    DrainGlErrors();
    if (got <= 0 || got > length) return;
    bytes.resize(sizeof(Header) + size_t(got));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.keyCheck = Key(vertex, fragment, 0x84222325cbf29ce4ULL);
    h.format = format;
    h.length = uint32_t(got);
    h.payloadHash = Fnv1a(bytes.data() + sizeof h, size_t(got), 0xcbf29ce484222325ULL);
    std::memcpy(bytes.data(), &h, sizeof h);

    // Written aside and renamed over, so a run stopped halfway leaves no half entry.
    const fs::path file = EntryPath(vertex, fragment);
    const fs::path part = file.string() + ".part" + std::to_string(::getpid());
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            Log::Warning("RendererGl: cannot write the program cache entry " + part.string());
            out.close();
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        Log::Warning("RendererGl: cannot keep the program cache entry " + file.string() + ": " + ec.message());
        fs::remove(part, ec);
        return;
    }
    ++gStored;
}

GlProgramCacheCounts GlProgramCacheStats() { return {gLoaded.load(), gStored.load(), gRejected.load()}; }

}  // namespace Engine
