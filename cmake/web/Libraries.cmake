# The browser build's libraries, from the prefix scripts/web builds (PUPPY_WEB_PREFIX), under the
# desktop's target names so that the layers link the same way on both platforms. Static archives
# are linked by path: emcc's -lSDL2 would reach for its own (absent) port.
set(PUPPY_WEB_PREFIX "" CACHE PATH "The libraries built for the browser (scripts/web)")
if(NOT IS_DIRECTORY "${PUPPY_WEB_PREFIX}/lib")
  message(FATAL_ERROR "PUPPY_WEB_PREFIX does not name the web libraries: build with scripts/web")
endif()
set(web_lib ${PUPPY_WEB_PREFIX}/lib)
set(web_include ${PUPPY_WEB_PREFIX}/include)

function(web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND archives ${web_lib}/lib${lib}.a)
  endforeach()
  set(includes ${web_include})
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes ${web_include}/${dir})
  endforeach()
  target_link_libraries(${name} INTERFACE ${archives} ${ARG_OPTIONS})
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
endfunction()

web_library(PkgConfig::CAIRO LIBS cairo pixman-1 fontconfig freetype png16 z expat
  INCLUDES cairo freetype2)
web_library(PkgConfig::PANGO LIBS pangocairo-1.0 pangoft2-1.0 pango-1.0 harfbuzz fribidi gio-2.0 gobject-2.0
  gmodule-2.0 glib-2.0 pcre2-8 ffi resolv
  INCLUDES pango-1.0 glib-2.0 harfbuzz fribidi
  # GObject calls one-argument init functions through two-argument pointers, which traps in wasm
  OPTIONS -sEMULATE_FUNCTION_POINTER_CASTS=1)
target_include_directories(PkgConfig::PANGO SYSTEM INTERFACE ${web_lib}/glib-2.0/include)
web_library(PkgConfig::SDL2 LIBS SDL2_mixer SDL2 INCLUDES SDL2)
web_library(PkgConfig::YAMLCPP LIBS yaml-cpp)
web_library(PkgConfig::PUGIXML LIBS pugixml)
web_library(PkgConfig::LIBXML2 LIBS xml2 INCLUDES libxml2)
web_library(PkgConfig::LIBJPEG LIBS jpeg)
# Not in the browser: HTTP is the browser's fetch, and the device id needs no digest.
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::LIBCRYPTO INTERFACE IMPORTED GLOBAL)
find_package(nlohmann_json REQUIRED PATHS ${PUPPY_WEB_PREFIX}/share/cmake NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(Threads REQUIRED)

# Threads for the art prefetch, and wasm's own exceptions (the game throws and catches).
add_compile_options(-pthread -fwasm-exceptions "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat.h")
add_link_options(-pthread -fwasm-exceptions)
# The game's layers register their classes from their own files, so they are linked whole, as on
# the desktop; CMake knows no such link for this platform, wasm-ld takes GNU ld's flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
