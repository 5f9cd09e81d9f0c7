#pragma once
// A system library opened when first used instead of linked, the way back-ends are loaded: a run
// maps only the window system, sound and network stacks it uses, and one without them still
// starts (the user of the library says what then happens).
//
//   struct ZApi { decltype(&::zlibVersion) zlibVersion; };
//   const ZApi* Zlib() {
//       static LibraryApi<ZApi> api("libz.so.1", [](SharedLibrary& lib, ZApi& z) {
//           return lib.Bind(z.zlibVersion, "zlibVersion");
//       });
//       return api.Get();  // null when the library or a function is missing: see api.error()
//   }
//
// The members take their types from the library's own header (decltype of the function), so a
// call through the table is checked as a direct one is.
#include <mutex>
#include <string>

namespace Engine {

// The name a library is opened by: an Android app carries its own unversioned copies.
#ifdef __ANDROID__
#define WYRM_SONAME(android, desktop) android
#else
#define WYRM_SONAME(android, desktop) desktop
#endif

void WarnMissing(const std::string& message);  // a log line: keeps Log out of this header

class SharedLibrary {
public:
    explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
    // Leaves the library mapped: what it registered (exit handlers, threads, caches) outlives us.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library on the first call from any thread; later calls give the same answer.
    bool Open();
    // The address of a symbol; null, with error() saying why, when the library or symbol is missing.
    void* Find(const char* symbol);
    // Sets fn to the symbol; false when it is missing.
    template <class F>
    bool Bind(F*& fn, const char* symbol) {
        void* p = Find(symbol);
        fn = reinterpret_cast<F*>(p);
        return p != nullptr;
    }

    const std::string& soname() const { return soname_; }
    // The first failure, naming the library and giving the loader's message; empty while none.
    std::string error() const;

private:
    const std::string soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    mutable std::mutex mutex_;  // error_
    std::string error_;
};

// The table of a library's functions from an X-macro list of their names, X(name) X(name) ...:
// a member of each function's own type, and Bind, which binds them all (or says which is missing).
//
//   #define WYRM_Z_FUNCTIONS(X) X(zlibVersion) X(crc32)
//   WYRM_LIBRARY_TABLE(ZApi, WYRM_Z_FUNCTIONS)
//   static LibraryApi<ZApi> api("libz.so.1", &ZApi::Bind);
#define WYRM_LIBRARY_MEMBER(name) decltype(&::name) name;
#define WYRM_LIBRARY_BIND(name) lib.Bind(t.name, #name)&&
#define WYRM_LIBRARY_TABLE(Api, FUNCTIONS)                                                                   \
    struct Api {                                                                                             \
        FUNCTIONS(WYRM_LIBRARY_MEMBER)                                                                       \
        static bool Bind(::Engine::SharedLibrary& lib, Api& t) { return FUNCTIONS(WYRM_LIBRARY_BIND) true; } \
    };

// The function table of one library, bound on first use: every function, or none.
template <class Api>
class LibraryApi {
public:
    using Binder = bool (*)(SharedLibrary& library, Api& table);
    LibraryApi(std::string soname, Binder bind) : library_(std::move(soname)), bind_(bind) {}

    // The table, or null when the library or one of its functions is missing. Thread-safe.
    const Api* Get() {
        std::call_once(bound_, [this] { ready_ = library_.Open() && bind_(library_, table_); });
        return ready_ ? &table_ : nullptr;
    }
    std::string error() const { return library_.error(); }
    const std::string& soname() const { return library_.soname(); }
    // Get, with one warning in the log (what, then why) the first time it finds the table missing.
    const Api* GetOrWarn(const std::string& what) {
        const Api* t = Get();
        if (!t) std::call_once(warned_, [&] { WarnMissing(what + error()); });
        return t;
    }

private:
    SharedLibrary library_;
    Binder bind_;
    std::once_flag bound_, warned_;
    bool ready_ = false;
    Api table_{};
};

}  // namespace Engine
