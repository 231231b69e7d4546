# The browser build's libraries: static WebAssembly builds that scripts/build-web makes once into
# a cache folder (BRUSHLINE_WEB_DEPS). They are given the target names the native build gets from
# Debian's packages, so the rest of the build does not care which one it is.
set(BRUSHLINE_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly libraries (scripts/build-web)")
if(NOT BRUSHLINE_WEB_DEPS OR NOT EXISTS "${BRUSHLINE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "BRUSHLINE_WEB_DEPS must name the libraries' prefix: build with scripts/build-web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${BRUSHLINE_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${BRUSHLINE_WEB_DEPS}")

# Only ours: the compiler's own sysroot has an SDL2 package file that pulls in its download-only
# copy of SDL.
set(_web_cmake "${BRUSHLINE_WEB_DEPS}/lib/cmake")
find_package(SDL2 CONFIG REQUIRED PATHS "${_web_cmake}/SDL2" NO_DEFAULT_PATH)
# Built on its own decoders (stb_image, and miniz to save PNGs), SDL2_image needs no libpng, yet
# its package file asks for one unless a PNG::PNG target exists already.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED PATHS "${_web_cmake}/SDL2_image" NO_DEFAULT_PATH)
find_package(SDL2_ttf CONFIG REQUIRED PATHS "${_web_cmake}/SDL2_ttf" NO_DEFAULT_PATH)
find_package(SDL2_mixer CONFIG REQUIRED PATHS "${_web_cmake}/SDL2_mixer" NO_DEFAULT_PATH)
find_package(fmt CONFIG REQUIRED PATHS "${_web_cmake}/fmt" NO_DEFAULT_PATH)
find_package(spdlog CONFIG REQUIRED PATHS "${_web_cmake}/spdlog" NO_DEFAULT_PATH)
find_package(Threads REQUIRED)

# SDL2 itself: the static library by its full path (a bare -lSDL2 would make the compiler driver
# reach for its own download-only copy).
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
add_library(SDL2_image::SDL2_image INTERFACE IMPORTED)
target_link_libraries(SDL2_image::SDL2_image INTERFACE SDL2_image::SDL2_image-static)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static
                      "${BRUSHLINE_WEB_DEPS}/lib/libfreetype.a")
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE SDL2_mixer::SDL2_mixer-static)

# Header-only libraries, copied from Debian's packages by scripts/build-web.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${BRUSHLINE_WEB_DEPS}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${BRUSHLINE_WEB_DEPS}/include")

# C++ exceptions (the command line parser throws) everywhere. No WebAssembly tail calls: browsers
# from before them (iOS 17's, for one) refuse a module that has any, so routines hand over through
# the scheduler's loop instead.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
