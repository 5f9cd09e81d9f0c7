#pragma once
// Writes small zip archives for tests with libzip: the entries given, each deflated or stored as
// an application package keeps it.
#include <zip.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace WyrmTest {

struct ZipEntry {
    std::string name;
    std::string data;
    bool stored = false;  // kept uncompressed, as packages keep sounds
};

inline void WriteZip(const std::string& file, const std::vector<ZipEntry>& entries) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) throw std::runtime_error("cannot create " + file);
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t i = src ? zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            throw std::runtime_error("cannot add " + e.name);
        }
        zip_set_file_compression(z, zip_uint64_t(i), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("cannot write " + file);
}

// Every file under a folder, named by its path below it with a prefix ("assets/").
inline std::vector<ZipEntry> FolderEntries(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<ZipEntry> out;
    for (auto& f : std::filesystem::recursive_directory_iterator(folder)) {
        if (!f.is_regular_file()) continue;
        std::FILE* in = std::fopen(f.path().c_str(), "rb");
        std::string data;
        char buf[65536];
        for (size_t n; in && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) data.append(buf, n);
        if (in) std::fclose(in);
        const std::string ext = f.path().extension().string();
        out.push_back({prefix + std::filesystem::relative(f.path(), folder).generic_string(), std::move(data),
                       ext == ".ogg" || ext == ".otf" || ext == ".png"});
    }
    return out;
}

}  // namespace WyrmTest
