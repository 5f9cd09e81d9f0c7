#!/usr/bin/env bash
# Builds the engine's libraries for each Android ABI with the NDK, from their source releases,
# into deps/<ABI>/ (headers, libraries, pkg-config files), where app/jni/CMakeLists.txt finds them.
# Needs the NDK (ANDROID_NDK_HOME), CMake, Ninja and Meson; nothing here runs without them.
#
#   ANDROID_NDK_HOME=/path/to/ndk SOURCES=/path/to/sources platform/android/build-deps.sh
#
# SOURCES holds one folder per library: SDL2, bullet3, openal-soft, ogg, vorbis, sqlite (the
# amalgamation), curl, libzip, libepoxy.
set -euo pipefail
cd "$(dirname "$0")"
: "${ANDROID_NDK_HOME:?the NDK's folder}"
: "${SOURCES:?the folder of the libraries' sources}"
API=26
ABIS=(${ABIS:-arm64-v8a armeabi-v7a})
OUT="$PWD/deps"
TOOLCHAIN="$ANDROID_NDK_HOME/build/cmake/android.toolchain.cmake"

cmake_lib() {  # name abi extra-args...
  local name=$1 abi=$2
  shift 2
  cmake -S "$SOURCES/$name" -B "build-deps/$abi/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$API" \
    -DANDROID_STL=c++_shared -DCMAKE_INSTALL_PREFIX="$OUT/$abi" -DCMAKE_PREFIX_PATH="$OUT/$abi" \
    -DCMAKE_FIND_ROOT_PATH="$OUT/$abi" "$@"
  cmake --build "build-deps/$abi/$name"
  cmake --install "build-deps/$abi/$name"
}

for abi in "${ABIS[@]}"; do
  mkdir -p "$OUT/$abi/lib/pkgconfig"
  cmake_lib SDL2 "$abi" -DSDL_SHARED=ON -DSDL_STATIC=OFF
  cmake_lib bullet3 "$abi" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DINSTALL_LIBS=ON
  cmake_lib openal-soft "$abi" -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF
  cmake_lib ogg "$abi" -DBUILD_SHARED_LIBS=OFF
  cmake_lib vorbis "$abi" -DBUILD_SHARED_LIBS=OFF
  cmake_lib libzip "$abi" -DBUILD_SHARED_LIBS=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  # The plan server is asked over plain HTTP unless a TLS library is built in as well.
  cmake_lib curl "$abi" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DCURL_USE_OPENSSL=OFF -DCURL_ENABLE_SSL=OFF \
    -DHTTP_ONLY=ON -DBUILD_TESTING=OFF
  # SQLite's amalgamation has no build of its own: one static library and its pkg-config file.
  mkdir -p "build-deps/$abi/sqlite"
  cat >"build-deps/$abi/sqlite/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(sqlite3 C)
add_library(sqlite3 STATIC $SOURCES/sqlite/sqlite3.c)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_DEFAULT_WAL_SYNCHRONOUS=1)
install(TARGETS sqlite3 ARCHIVE DESTINATION lib)
install(FILES $SOURCES/sqlite/sqlite3.h DESTINATION include)
CMAKE
  cmake -S "build-deps/$abi/sqlite" -B "build-deps/$abi/sqlite/out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$API" \
    -DCMAKE_INSTALL_PREFIX="$OUT/$abi"
  cmake --build "build-deps/$abi/sqlite/out"
  cmake --install "build-deps/$abi/sqlite/out"
  printf 'prefix=%s\nName: sqlite3\nDescription: SQLite\nVersion: 3\nLibs: -L${prefix}/lib -lsqlite3\nCflags: -I${prefix}/include\n' \
    "$OUT/$abi" >"$OUT/$abi/lib/pkgconfig/sqlite3.pc"
  # libepoxy builds with Meson; on Android it loads EGL and GLES from the system.
  case "$abi" in
    arm64-v8a) triple=aarch64-linux-android; cpu=aarch64 ;;
    armeabi-v7a) triple=armv7a-linux-androideabi; cpu=arm ;;
  esac
  bin="$ANDROID_NDK_HOME/toolchains/llvm/prebuilt/linux-x86_64/bin"
  cat >"build-deps/$abi/epoxy.cross" <<CROSS
[binaries]
c = '$bin/${triple}${API}-clang'
ar = '$bin/llvm-ar'
strip = '$bin/llvm-strip'
[host_machine]
system = 'android'
cpu_family = '$cpu'
cpu = '$cpu'
endian = 'little'
CROSS
  meson setup "build-deps/$abi/epoxy" "$SOURCES/libepoxy" --cross-file "build-deps/$abi/epoxy.cross" \
    --prefix "$OUT/$abi" --default-library static -Dglx=no -Dx11=false -Degl=yes -Dtests=false
  meson install -C "build-deps/$abi/epoxy"
done
echo "Libraries for ${ABIS[*]} are in $OUT"
