#include "engine/core/AssetFiles.hpp"
#include <zip.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include "engine/core/SharedLibrary.hpp"

namespace Engine::AssetFiles {

namespace fs = std::filesystem;

namespace {

// libzip is opened by the first archive: a run from a folder never maps it (nor the compression
// and crypto libraries it brings).
// clang-format off
#define WYRM_ZIP_FUNCTIONS(X)                                                                                   \
    X(zip_open) X(zip_discard) X(zip_error_init_with_code) X(zip_error_strerror) X(zip_error_fini)             \
    X(zip_get_num_entries) X(zip_get_name) X(zip_stat_init) X(zip_stat_index) X(zip_strerror)                   \
    X(zip_fopen_index) X(zip_fread) X(zip_file_strerror) X(zip_fclose)
// clang-format on

WYRM_LIBRARY_TABLE(ZipApi, WYRM_ZIP_FUNCTIONS)

const ZipApi* Zip() {
    static LibraryApi<ZipApi> api(WYRM_SONAME("libzip.so", "libzip.so.4"), &ZipApi::Bind);
    return api.GetOrWarn("Assets: cannot read zip archives: ");
}

// One opened archive: its entries by name, read under a lock (a zip handle is not for threads,
// and level files are read on several).
class Archive {
public:
    static std::shared_ptr<Archive> Open(const std::string& file, std::string* error) {
        const ZipApi* api = Zip();
        if (!api) {
            if (error) *error = file + ": zip archives cannot be read here (no libzip)";
            return nullptr;
        }
        int code = 0;
        zip_t* z = api->zip_open(file.c_str(), ZIP_RDONLY, &code);
        if (!z) {
            if (error) {
                zip_error_t e;
                Zip()->zip_error_init_with_code(&e, code);
                *error = file + ": not a readable zip archive (" + Zip()->zip_error_strerror(&e) + ")";
                Zip()->zip_error_fini(&e);
            }
            return nullptr;
        }
        auto a = std::make_shared<Archive>();
        a->zip_ = z;
        a->file_ = file;
        const zip_int64_t n = Zip()->zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* name = Zip()->zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (!name || !*name) continue;
            std::string entry = name;
            if (entry.back() == '/') {
                a->folders_.insert(entry.substr(0, entry.size() - 1));
                continue;
            }
            a->files_[entry] = zip_uint64_t(i);
            // Archives need not list their folders: every parent of an entry is one.
            for (auto slash = entry.rfind('/'); slash != std::string::npos && slash > 0;
                 slash = entry.rfind('/', slash - 1))
                if (!a->folders_.insert(entry.substr(0, slash)).second) break;
        }
        return a;
    }
    ~Archive() {
        if (zip_) Zip()->zip_discard(zip_);
    }

    bool IsFile(const std::string& entry) const { return files_.count(entry) > 0; }
    bool IsFolder(const std::string& entry) const { return entry.empty() || folders_.count(entry) > 0; }

    std::vector<std::string> List(const std::string& folder) const {
        std::vector<std::string> out;
        const std::string prefix = folder.empty() ? "" : folder + "/";
        for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
             ++it) {
            const std::string rest = it->first.substr(prefix.size());
            if (rest.find('/') == std::string::npos) out.push_back(rest);
        }
        return out;
    }

    std::optional<std::string> Read(const std::string& entry, std::string* error, uint64_t maxBytes, bool* tooLarge) {
        const std::string shown = file_ + "/" + entry;
        auto it = files_.find(entry);
        if (it == files_.end()) {
            if (error) *error = shown + ": no such entry in the archive";
            return std::nullopt;
        }
        std::lock_guard lock(mutex_);
        zip_stat_t st;
        Zip()->zip_stat_init(&st);
        if (Zip()->zip_stat_index(zip_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            if (error) *error = shown + ": cannot be read (" + Zip()->zip_strerror(zip_) + ")";
            return std::nullopt;
        }
        if (st.size > maxBytes) {
            if (error) *error = shown + ": larger than " + std::to_string(maxBytes >> 20) + " MiB";
            if (tooLarge) *tooLarge = true;
            return std::nullopt;
        }
        zip_file_t* f = Zip()->zip_fopen_index(zip_, it->second, 0);
        if (!f) {
            if (error) *error = shown + ": cannot be read (" + Zip()->zip_strerror(zip_) + ")";
            return std::nullopt;
        }
        std::string data(size_t(st.size), '\0');
        zip_int64_t got = data.empty() ? 0 : Zip()->zip_fread(f, data.data(), st.size);
        // A damaged entry fails its checksum at the end of the stream.
        char extra = 0;
        const bool ok = got == zip_int64_t(st.size) && Zip()->zip_fread(f, &extra, 1) == 0;
        std::string reason = ok ? "" : Zip()->zip_file_strerror(f);
        Zip()->zip_fclose(f);
        if (!ok) {
            if (error) *error = shown + ": damaged entry (" + reason + ")";
            return std::nullopt;
        }
        return data;
    }

    const std::string& file() const { return file_; }

private:
    zip_t* zip_ = nullptr;
    std::string file_;
    std::map<std::string, zip_uint64_t> files_;
    std::set<std::string> folders_;
    std::mutex mutex_;
};

struct Opened {
    std::shared_ptr<Archive> archive;
    int64_t size = 0, mtime = 0;
};

std::mutex gArchivesMutex;
std::map<std::string, Opened>& Archives() {
    static std::map<std::string, Opened> archives;
    return archives;
}

bool StatFile(const std::string& path, int64_t& size, int64_t& mtime) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = int64_t(st.st_size);
    mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// The archive that a path runs through and the entry inside it; none for a path on disk (or one
// that names nothing).
struct Located {
    std::shared_ptr<Archive> archive;
    std::string entry;
};

std::optional<Located> Locate(const std::string& rawPath, std::string* error) {
    std::string path = rawPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        int64_t size = 0, mtime = 0;
        if (!StatFile(prefix, size, mtime)) continue;
        std::lock_guard lock(gArchivesMutex);
        Opened& o = Archives()[prefix];
        // A package replaced on disk (a new build) is opened afresh.
        if (!o.archive || o.size != size || o.mtime != mtime) {
            o.archive = Archive::Open(prefix, error);
            o.size = size;
            o.mtime = mtime;
        }
        if (!o.archive) {
            Archives().erase(prefix);
            return Located{};
        }
        std::string entry = path.substr(slash + 1);
        while (entry.rfind("./", 0) == 0) entry = entry.substr(2);
        return Located{o.archive, entry};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Read(const std::string& path, std::string* error, uint64_t maxBytes, bool* tooLarge) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        std::string why;
        if (auto at = Locate(path, &why)) {
            if (at->archive) return at->archive->Read(at->entry, error, maxBytes, tooLarge);
            if (error) *error = why;
            return std::nullopt;
        }
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > maxBytes) {
        if (error)
            *error = path + (size < 0 ? ": cannot be read" : ": larger than " + std::to_string(maxBytes >> 20) + " MiB");
        if (tooLarge && size >= 0) *tooLarge = true;
        return std::nullopt;
    }
    std::string data(size_t(size), '\0');
    in.seekg(0);
    if (size > 0 && !in.read(data.data(), size)) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    return data;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return true;
    if (fs::exists(path, ec)) return false;
    auto at = Locate(path, nullptr);
    return at && at->archive && at->archive->IsFile(at->entry);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    if (fs::exists(path, ec)) return false;
    auto at = Locate(path, nullptr);
    return at && at->archive && at->archive->IsFolder(at->entry);
}

std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        for (auto& e : fs::directory_iterator(folder, ec))
            if (e.is_regular_file(ec)) out.push_back(e.path().filename().string());
    } else if (auto at = Locate(folder, nullptr); at && at->archive && at->archive->IsFolder(at->entry)) {
        out = at->archive->List(at->entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool InArchive(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return false;
    auto at = Locate(path, nullptr);
    return at && at->archive;
}

void CloseArchives() {
    std::lock_guard lock(gArchivesMutex);
    Archives().clear();
}

}  // namespace Engine::AssetFiles
