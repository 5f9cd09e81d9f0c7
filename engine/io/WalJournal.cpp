#include "engine/io/WalJournal.hpp"
#include <cstdint>
#include <fstream>
#include <vector>

namespace Engine {
namespace {

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// The journal's running checksum over 8-byte groups of 32-bit words.
void Checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t a = bigEndian ? Be32(p + i) : Le32(p + i);
        uint32_t b = bigEndian ? Be32(p + i + 4) : Le32(p + i + 4);
        s0 += a + s1;
        s1 += b + s0;
    }
}

constexpr size_t kHeader = 32, kFrameHeader = 24;
// Journals beyond this are not ours to judge (ours stay near a thousand pages).
constexpr size_t kMaxChecked = size_t(256) << 20;

}  // namespace

WalCheck CheckWalJournal(const std::string& path) {
    WalCheck r;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return r;
    auto size = static_cast<size_t>(in.tellg());
    if (size == 0 || size > kMaxChecked) return r;
    std::vector<unsigned char> d(size);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(size));
    if (!in) return r;
    auto fail = [&](std::string fault) {
        r.damaged = true;
        r.fault = std::move(fault);
        return r;
    };
    if (size < kHeader) return fail("the journal is cut short");
    const uint32_t magic = Be32(&d[0]);
    if ((magic & ~1u) != 0x377f0682u || Be32(&d[4]) != 3007000u) return fail("the journal's header is damaged");
    const uint32_t pageSize = Be32(&d[8]);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return fail("the journal's header is damaged");
    const bool bigEndian = magic & 1u;
    uint32_t s0 = 0, s1 = 0;
    Checksum(&d[0], 24, bigEndian, s0, s1);
    if (s0 != Be32(&d[24]) || s1 != Be32(&d[28])) return fail("the journal's header is damaged");
    const uint32_t salt1 = Be32(&d[16]), salt2 = Be32(&d[20]);
    const size_t frameSize = kFrameHeader + pageSize;
    const size_t frames = (size - kHeader) / frameSize;
    for (size_t f = 0; f < frames; ++f) {
        const unsigned char* h = &d[kHeader + f * frameSize];
        // Frames of an earlier generation carry other salts: the journal's current content ends here.
        if (Be32(h + 8) != salt1 || Be32(h + 12) != salt2) break;
        Checksum(h, 8, bigEndian, s0, s1);
        Checksum(h + kFrameHeader, pageSize, bigEndian, s0, s1);
        if (s0 != Be32(h + 16) || s1 != Be32(h + 20)) {
            // A bad last frame is a write cut off by a kill: its commit never completed.
            bool later = false;
            for (size_t g = f + 1; g < frames && !later; ++g) {
                const unsigned char* n = &d[kHeader + g * frameSize];
                later = Be32(n + 8) == salt1 && Be32(n + 12) == salt2;
            }
            if (!later) break;
            return fail("frame " + std::to_string(f + 1) + " of " + std::to_string(frames) + " in the journal is damaged");
        }
        if (Be32(h + 4) != 0) ++r.goodCommits;
    }
    return r;
}

}  // namespace Engine
