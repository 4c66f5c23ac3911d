#!/usr/bin/env bash
# Builds the game's libraries for the browser from Debian's source packages into PREFIX:
#   libs.sh PREFIX WORKDIR
# Each library is built static with -pthread; a library already in PREFIX (its stamp present) is
# skipped, so an interrupted build resumes. Sources come through an apt configuration of this
# build's own (sources.list beside this file): the machine's sources stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PREFIX=${1:?prefix}
WORK=${2:?work folder}
JOBS=${PUPPY_WEB_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}
SRC=$WORK/src
BUILD=$WORK/build
mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" "$SRC" "$BUILD" "$WORK/logs"

export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PKG_CONFIG_PATH=$PKG_CONFIG_LIBDIR
export EM_PKG_CONFIG_PATH=$PKG_CONFIG_LIBDIR # emconfigure sets PKG_CONFIG_PATH from this
# The game throws and catches C++ exceptions, some through yaml-cpp: wasm's own exceptions.
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread -fwasm-exceptions"
export CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib -pthread"
CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX")
CONFIGURE_ARGS=(--host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared --enable-static)
sed "s#@PREFIX@#$PREFIX#g" "$here/meson-cross.ini" > "$WORK/meson-cross.ini"

# Debian's source package, unpacked once: the folder the .orig tarball makes.
fetch() {
  local package=$1
  local apt=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$WORK/apt/parts"
    -o Dir::State::Lists="$WORK/apt/lists" -o Dir::Cache="$WORK/apt/cache" -o Debug::NoLocking=1)
  if [ ! -d "$WORK/apt/lists/partial" ]; then
    mkdir -p "$WORK/apt/parts" "$WORK/apt/lists/partial" "$WORK/apt/cache"
    cp "$here/sources.list" "$WORK/apt/parts/web.list"
    apt-get "${apt[@]}" update >"$WORK/logs/apt-update.log"
  fi
  (cd "$SRC" && ls "$package"_*.orig.tar.* >/dev/null 2>&1 ||
    apt-get "${apt[@]}" source --download-only "$package" >"$WORK/logs/fetch-$package.log" 2>&1 || true)
  local tarball
  tarball=$(cd "$SRC" && ls "$package"_*.orig.tar.* | grep -v -- '-unicode-data\|-ft2d\|\.asc$' | head -1)
  [ -n "$tarball" ] || { echo "web libs: no source for $package" >&2; return 1; }
  local top
  top=$(tar tf "$SRC/$tarball" | head -1 | cut -d/ -f1)
  [ -d "$SRC/$top" ] || tar xf "$SRC/$tarball" -C "$SRC"
  echo "$SRC/$top"
}

fresh() { rm -rf "$BUILD/$1" && mkdir -p "$BUILD/$1" && cd "$BUILD/$1"; }
meson_build() { # name source options...
  local name=$1 src=$2
  shift 2
  rm -rf "$BUILD/$name"
  meson setup "$BUILD/$name" "$src" --cross-file "$WORK/meson-cross.ini" "$@"
}
patch_once() { # folder patch
  local stamp=$1/.patched-$(basename "$2")
  [ -e "$stamp" ] || { patch -p1 -d "$1" <"$2" && touch "$stamp"; }
}

zlib() {
  local s
  s=$(fetch zlib)
  cd "$s" && emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j"$JOBS" libz.a && make install
}
libpng() {
  local s
  s=$(fetch libpng1.6)
  fresh libpng && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" && ninja -j"$JOBS" install
}
freetype() {
  local s
  s=$(fetch freetype)
  fresh freetype && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" \
    -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" && ninja -j"$JOBS" install
}
expat() {
  local s
  s=$(fetch expat)
  [ -d "$s/expat" ] && s=$s/expat
  fresh expat && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF && ninja -j"$JOBS" install
}
pixman() { # plain C: none of the SIMD paths exist in wasm
  local s
  s=$(fetch pixman)
  fresh pixman && emconfigure "$s/configure" "${CONFIGURE_ARGS[@]}" --disable-openmp --disable-loongson-mmi \
    --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
    --disable-arm-iwmmxt --disable-mips-dspr2 --disable-gtk --disable-libpng &&
    emmake make -j"$JOBS" -C pixman && make -C pixman install && make install-pkgconfigDATA
}
pcre2() {
  local s
  s=$(fetch pcre2)
  fresh pcre2 && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2_8=ON && ninja -j"$JOBS" install
}
libjpeg() { # its type-size checks misread wasm's object files: the sizes are given
  local s
  s=$(fetch libjpeg-turbo)
  fresh libjpeg && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
    -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" && ninja -j"$JOBS" install
}
libxml2() {
  local s
  s=$(fetch libxml2)
  fresh libxml2 && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_HTTP=OFF \
    -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_MODULES=OFF &&
    ninja -j"$JOBS" install
}
yamlcpp() {
  local s
  s=$(fetch yaml-cpp)
  fresh yamlcpp && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
    -DYAML_BUILD_SHARED_LIBS=OFF && ninja -j"$JOBS" install
}
pugixml() {
  local s
  s=$(fetch pugixml)
  fresh pugixml && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DPUGIXML_BUILD_TESTS=OFF && ninja -j"$JOBS" install
}
nlohmann() {
  local s
  s=$(fetch nlohmann-json3)
  fresh nlohmann && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DJSON_BuildTests=OFF -DJSON_Install=ON && ninja install
}
sdl2() {
  local s
  s=$(fetch libsdl2)
  fresh sdl2 && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=ON -DSDL_THREADS=ON && ninja -j"$JOBS" install
}
sdl2mixer() { # WAV only: the game's sounds are WAV
  local s
  s=$(fetch libsdl2-mixer)
  fresh sdl2mixer && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" &&
    ninja -j"$JOBS" install
}
stubs() { # libffi and res_query have no wasm port; GObject and gio need only a little of each
  fresh stubs
  emcc $CFLAGS -c "$here/stubs/ffi.c" -o ffi.o && emar rcs "$PREFIX/lib/libffi.a" ffi.o
  cp "$here/stubs/ffi.h" "$PREFIX/include/"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: libffi\nDescription: GObject marshaller stand-in\nVersion: 3.4.4\nLibs: -L${libdir} -lffi\nCflags: -I${includedir}\n' \
    "$PREFIX" >"$PREFIX/lib/pkgconfig/libffi.pc"
  emcc $CFLAGS -c "$here/stubs/resolv.c" -o resolv.o && emar rcs "$PREFIX/lib/libresolv.a" resolv.o
  # gio's configure check looks for libresolv in the compiler's own library folder
  cp "$PREFIX/lib/libresolv.a" "$EM_CACHE/sysroot/lib/wasm32-emscripten/libresolv.a"
}
harfbuzz() {
  local s
  s=$(fetch harfbuzz)
  meson_build harfbuzz "$s" -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dicu=disabled \
    -Dgraphite2=disabled -Dtests=disabled -Ddocs=disabled -Dintrospection=disabled -Dchafa=disabled \
    -Dbenchmark=disabled && ninja -C "$BUILD/harfbuzz" -j"$JOBS" install
}
fribidi() {
  local s
  s=$(fetch fribidi)
  meson_build fribidi "$s" -Ddocs=false && ninja -C "$BUILD/fribidi" -j"$JOBS" install
}
fontconfig() { # its config.sub predates the emscripten target
  local s
  s=$(fetch fontconfig)
  cp "$(fetch pixman)/config.sub" "$s/config.sub"
  fresh fontconfig && emconfigure "$s/configure" "${CONFIGURE_ARGS[@]}" --disable-docs --disable-nls \
    --disable-cache-build --with-default-fonts=/fonts --with-cache-dir=/cache/fontconfig --sysconfdir=/etc \
    --localstatedir=/var && emmake make -j"$JOBS" -C src && make -C src install && make install-pkgconfigDATA &&
    make -C fontconfig install
}
cairo() { # wasm traps on cairo's spline callbacks called through a wider type: the patch gives them thunks
  local s
  s=$(fetch cairo)
  patch_once "$s" "$here/patches/cairo-1.16-spline-thunks.patch"
  cp "$(fetch pixman)/config.sub" "$s/build/config.sub"
  fresh cairo && ax_cv_c_float_words_bigendian=no emconfigure "$s/configure" "${CONFIGURE_ARGS[@]}" \
    --enable-ft --enable-fc --enable-png --disable-xlib --disable-xcb --disable-xlib-xrender --disable-gl \
    --disable-glesv2 --disable-quartz --disable-win32 --disable-script --disable-interpreter --disable-ps \
    --disable-pdf --disable-svg --disable-trace --disable-gobject --disable-full-testing --disable-valgrind \
    --disable-symbol-lookup --disable-xlib-xcb --disable-egl --disable-glx && emmake make -j"$JOBS" -C src &&
    make -C src install
}
glib() { # the libraries only: glib's tools need posix_spawnp, which the browser lacks
  local s
  s=$(fetch glib2.0)
  patch_once "$s" "$here/patches/glib-gatomic-emscripten.patch"
  meson_build glib "$s" -Dtests=false -Dxattr=false -Dlibmount=disabled -Dselinux=disabled -Dnls=disabled \
    -Dlibelf=disabled -Dman=false -Dgtk_doc=false -Ddtrace=false -Dsystemtap=false -Dinstalled_tests=false \
    -Dglib_debug=disabled -Doss_fuzz=disabled -Dbsymbolic_functions=false -Dforce_posix_threads=true &&
    ninja -C "$BUILD/glib" -j"$JOBS" glib/libglib-2.0.a gmodule/libgmodule-2.0.a gobject/libgobject-2.0.a \
      gio/libgio-2.0.a gthread/libgthread-2.0.a && meson install -C "$BUILD/glib" --no-rebuild --tags devel
}
pango() { # the libraries only (its tools do not link statically); fontconfig work on the calling thread
  local s
  s=$(fetch pango1.0)
  patch_once "$s" "$here/patches/pango-1.50-fontconfig-on-calling-thread.patch"
  meson_build pango "$s" -Dintrospection=disabled -Dgtk_doc=false -Dinstall-tests=false -Dxft=disabled \
    -Dfreetype=enabled -Dcairo=enabled -Dfontconfig=enabled -Dlibthai=disabled -Dsysprof=disabled &&
    ninja -C "$BUILD/pango" -j"$JOBS" pango/libpango-1.0.a pango/libpangoft2-1.0.a pango/libpangocairo-1.0.a &&
    meson install -C "$BUILD/pango" --no-rebuild --tags devel
}

# emcc's own system libraries (libc, libc++ with threads...) are built on first use into EM_CACHE.
warm_cache() { fresh warm && echo 'int main(){return 0;}' >w.cpp && em++ $CXXFLAGS w.cpp -o w.js; }

order=(warm_cache zlib libpng freetype expat pixman pcre2 libjpeg libxml2 yamlcpp pugixml nlohmann sdl2 sdl2mixer
  stubs harfbuzz fribidi fontconfig cairo glib pango)
[ $# -gt 2 ] && order=("${@:3}") # named steps only
for step in "${order[@]}"; do
  stamp=$PREFIX/.built-$step
  [ -e "$stamp" ] && continue
  start=$(date +%s)
  if ! (set -e; $step) >"$WORK/logs/$step.log" 2>&1; then
    echo "web libs: $step failed; the end of $WORK/logs/$step.log:" >&2
    tail -30 "$WORK/logs/$step.log" >&2
    exit 1
  fi
  echo "web libs: $step $(($(date +%s) - start)) s"
  touch "$stamp"
done
