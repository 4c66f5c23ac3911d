#!/usr/bin/env bash
# Builds the game's libraries for the browser from Debian's source packages into PREFIX:
#   libs.sh PREFIX WORKDIR
# Each library is built static with -pthread; a library already in PREFIX (its stamp present) is
# skipped, so an interrupted build resumes. Libraries that do not need each other build at the
# same time, each with every core. Sources come through an apt configuration of this build's own
# (sources.list beside this file): the machine's sources stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PREFIX=${1:?prefix}
WORK=${2:?work folder}
JOBS=${PUPPY_WEB_JOBS:-$(nproc)}
SRC=$WORK/src
BUILD=$WORK/build
mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" "$SRC" "$BUILD" "$WORK/logs"

export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PKG_CONFIG_PATH=$PKG_CONFIG_LIBDIR
export EM_PKG_CONFIG_PATH=$PKG_CONFIG_LIBDIR # emconfigure sets PKG_CONFIG_PATH from this
# The game throws and catches C++ exceptions, some through yaml-cpp: wasm's own exceptions.
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread -fwasm-exceptions"
# Only configure checks link (the libraries are archives): unoptimised and without assertions, a
# check's link takes half the time and needs no debug build of emcc's libc; with wasm exceptions,
# C checks link the same libc++ as the game.
export CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib -pthread -fwasm-exceptions -O0 -sASSERTIONS=0"
CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX")
CONFIGURE_ARGS=(--host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared --enable-static)
sed "s#@PREFIX@#$PREFIX#g" "$here/meson-cross.ini" > "$WORK/meson-cross.ini"

packages=(zlib libpng1.6 freetype expat pixman pcre2 libjpeg-turbo libxml2 yaml-cpp pugixml nlohmann-json3 libsdl2
  libsdl2-mixer harfbuzz fribidi fontconfig cairo glib2.0 pango1.0)
apt_get() {
  apt-get -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$WORK/apt/parts" \
    -o Dir::State::Lists="$WORK/apt/lists" -o Dir::Cache="$WORK/apt/cache" -o Debug::NoLocking=1 "$@"
}
tarball() { (cd "$SRC" && ls "$1"_*.orig.tar.* 2>/dev/null | grep -v -- '-unicode-data\|-ft2d\|\.asc$' | head -1); }
# Every source package downloaded in one go and unpacked before the builds start, so that builds
# running side by side never unpack the same one.
sources() {
  if [ ! -d "$WORK/apt/lists/partial" ]; then
    mkdir -p "$WORK/apt/parts" "$WORK/apt/lists/partial" "$WORK/apt/cache"
    cp "$here/sources.list" "$WORK/apt/parts/web.list"
    apt_get update
  fi
  local missing=() p
  for p in "${packages[@]}"; do [ -n "$(tarball "$p")" ] || missing+=("$p"); done
  # a package's Debian changes may be gone from the mirror: only its .orig tarball is needed
  [ ${#missing[@]} -eq 0 ] || (cd "$SRC" && apt_get source --download-only "${missing[@]}") || true
  local unpacking=()
  for p in "${packages[@]}"; do fetch "$p" >/dev/null & unpacking+=($!); done
  local status=0
  for p in "${unpacking[@]}"; do wait "$p" || status=1; done
  return $status
}
# Debian's source package, unpacked once: the folder the .orig tarball makes.
fetch() {
  local tar top
  tar=$(tarball "$1")
  [ -n "$tar" ] || { echo "web libs: no source for $1" >&2; return 1; }
  top=$(tar tf "$SRC/$tar" | head -1 | cut -d/ -f1)
  [ -d "$SRC/$top" ] || tar xf "$SRC/$tar" -C "$SRC"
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

zlib() { # its configure links with CFLAGS alone
  local s
  s=$(fetch zlib)
  cd "$s" && CFLAGS="$CFLAGS -fwasm-exceptions" emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j"$JOBS" libz.a && make install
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
libxml2() { # the HTML parser and the tree: the rest of it is not used
  local s
  s=$(fetch libxml2)
  fresh libxml2 && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_HTTP=OFF \
    -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_MODULES=OFF \
    -DLIBXML2_WITH_C14N=OFF -DLIBXML2_WITH_CATALOG=OFF -DLIBXML2_WITH_DEBUG=OFF -DLIBXML2_WITH_DOCB=OFF \
    -DLIBXML2_WITH_LEGACY=OFF -DLIBXML2_WITH_PATTERN=OFF -DLIBXML2_WITH_READER=OFF -DLIBXML2_WITH_REGEXPS=OFF \
    -DLIBXML2_WITH_SCHEMAS=OFF -DLIBXML2_WITH_SCHEMATRON=OFF -DLIBXML2_WITH_WRITER=OFF -DLIBXML2_WITH_XINCLUDE=OFF \
    -DLIBXML2_WITH_XPATH=OFF -DLIBXML2_WITH_XPTR=OFF &&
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
sdl2() { # the subsystems the game uses: video, render, events, audio, timers, threads
  local s
  s=$(fetch libsdl2)
  fresh sdl2 && emcmake cmake "$s" "${CMAKE_ARGS[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=ON -DSDL_THREADS=ON -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF \
    -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_VIRTUAL_JOYSTICK=OFF && ninja -j"$JOBS" install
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
harfbuzz() { # its one-file build in a few parts, one a core: no meson checks, no subsetter, no tools
  local s
  s=$(fetch harfbuzz)
  local defs=(-DHAVE_FREETYPE -DHAVE_PTHREAD -DHAVE_FT_GET_VAR_BLEND_COORDINATES -DHAVE_FT_SET_VAR_BLEND_COORDINATES
    -DHAVE_FT_DONE_MM_VAR -DHAVE_FT_GET_TRANSFORM -DHAVE_UNISTD_H -DHAVE_SYS_MMAN_H -DHAVE_STDBOOL_H -DHAVE_ATEXIT
    -DHAVE_MPROTECT -DHAVE_SYSCONF -DHAVE_GETPAGESIZE -DHAVE_MMAP -DHAVE_ISATTY -DHAVE_USELOCALE -DHAVE_NEWLOCALE)
  fresh harfbuzz && grep '^#include' "$s/src/harfbuzz.cc" | split -n "r/$JOBS" -d - part- &&
    printf '%s\0' part-* | xargs -0 -P "$JOBS" -I{} em++ -x c++ -std=c++11 $CXXFLAGS -fno-exceptions -fno-rtti \
    -fno-threadsafe-statics "${defs[@]}" -I"$s/src" -I"$PREFIX/include/freetype2" -c {} -o {}.o &&
    emar rcs "$PREFIX/lib/libharfbuzz.a" part-*.o && mkdir -p "$PREFIX/include/harfbuzz" &&
    sed 's/#mesondefine HB_HAS_FREETYPE/#define HB_HAS_FREETYPE 1/; s/#mesondefine.*//' "$s/src/hb-features.h.in" \
    >"$PREFIX/include/harfbuzz/hb-features.h" &&
    (cd "$s/src" && cp hb.h hb-ot.h hb-aat.h hb-ft.h hb-cplusplus.hh hb-version.h hb-blob.h hb-buffer.h hb-common.h \
    hb-deprecated.h hb-draw.h hb-face.h hb-font.h hb-map.h hb-set.h hb-shape.h hb-shape-plan.h hb-style.h \
    hb-unicode.h hb-aat-layout.h hb-ot-*.h "$PREFIX/include/harfbuzz/") &&
    printf 'prefix=%s\nincludedir=${prefix}/include\nlibdir=${prefix}/lib\nName: harfbuzz\nDescription: HarfBuzz text shaping library\nVersion: %s\nRequires: freetype2\nLibs: -L${libdir} -lharfbuzz -pthread -lm\nCflags: -I${includedir}/harfbuzz -pthread\n' \
    "$PREFIX" "$(basename "$s" | cut -d- -f2)" >"$PREFIX/lib/pkgconfig/harfbuzz.pc"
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

# emcc's own system libraries (libc, libc++ with threads and wasm exceptions...) are built on first
# use into EM_CACHE, under a lock: once, up front, before the builds that would queue on it.
warm_cache() { fresh warm && echo 'int main(){return 0;}' >w.c && emcc $CFLAGS $LDFLAGS w.c -o w.js; }

# What each step needs built before it; every library needs the sources and emcc's own libraries.
declare -A needs=([sources]="" [warm_cache]="" [libpng]=zlib [freetype]=libpng [sdl2mixer]=sdl2 [harfbuzz]=freetype
  [fontconfig]="freetype expat" [cairo]="pixman fontconfig" [glib]="pcre2 stubs" [pango]="glib harfbuzz fribidi cairo")
# Started in this order when ready: the longest chains first.
order=(sources warm_cache zlib pcre2 stubs glib libpng freetype expat fontconfig pixman cairo harfbuzz fribidi pango
  sdl2 sdl2mixer libxml2 libjpeg yamlcpp pugixml nlohmann)
if [ $# -gt 2 ]; then # named steps only
  order=(sources)
  for step in "${@:3}"; do [ "$step" = sources ] || order+=("$step"); done
fi
SLOTS=${PUPPY_WEB_SLOTS:-3} # steps at once: configure scripts mostly keep one core busy
# glib's meson checks run one at a time and are the longest chain: the others yield the cores to it
chain=" pcre2 glib pango "

declare -A done=() running=() started=()
pending=()
for step in "${order[@]}"; do
  if [ -e "$PREFIX/.built-$step" ]; then done[$step]=1; else pending+=("$step"); fi
done
[ "${pending[*]}" = sources ] && exit 0
in_run() { [[ " ${pending[*]} ${running[*]} " == *" $1 "* ]]; }
ready() {
  local dep deps=${needs[$1]-}
  case $1 in sources | warm_cache) ;; *) deps="sources warm_cache $deps" ;; esac
  for dep in $deps; do [ -v "done[$dep]" ] || ! in_run "$dep" || return 1; done
}
failed=""
while :; do
  if [ -z "$failed" ]; then
    waiting=()
    for step in "${pending[@]}"; do
      if [ ${#running[@]} -lt "$SLOTS" ] && ready "$step"; then
        # a step fails when its last command does (each is one chain), as in a condition
        (
          [[ $chain == *" $step "* ]] || renice -n 10 "$BASHPID" >/dev/null
          "$step" || exit
        ) >"$WORK/logs/$step.log" 2>&1 &
        running[$!]=$step
        started[$step]=$(date +%s)
      else
        waiting+=("$step")
      fi
    done
    pending=("${waiting[@]}")
  fi
  [ ${#running[@]} -eq 0 ] && break
  status=0
  wait -n -p pid || status=$?
  step=${running[$pid]}
  unset "running[$pid]"
  if [ $status -ne 0 ]; then
    echo "web libs: $step failed; the end of $WORK/logs/$step.log:" >&2
    tail -30 "$WORK/logs/$step.log" >&2
    failed=$step
    continue
  fi
  done[$step]=1
  [ "$step" = sources ] || touch "$PREFIX/.built-$step"
  echo "web libs: $step $(($(date +%s) - started[$step])) s"
done
[ -z "$failed" ] && [ ${#pending[@]} -eq 0 ]
