# The libraries of the phone's build, made from their sources with the NDK: the NDK brings zlib and
# nothing else of ours. TW_ANDROID_DEPS_DIR holds one folder of sources each (scripts/android lists
# them and the versions the desktop build is tested with):
#   SDL2 (2.26), SDL2_image (2.6), SDL2_ttf (2.20, with its external/ freetype and harfbuzz),
#   box2d (2.4.1), json (nlohmann, 3.11), sqlite (the amalgamation: sqlite3.c, sqlite3.h)
# They give the targets the desktop build finds installed: SDL2::SDL2, SDL2_image::SDL2_image,
# SDL2_ttf::SDL2_ttf, box2d::box2d, nlohmann_json::nlohmann_json, SQLite::SQLite3, ZLIB::ZLIB.

set(TW_ANDROID_DEPS_DIR "" CACHE PATH "Folder holding the sources of the phone build's libraries")
set(tw_missing "")
foreach(dep SDL2 SDL2_image SDL2_ttf box2d json sqlite)
  if(NOT IS_DIRECTORY "${TW_ANDROID_DEPS_DIR}/${dep}")
    list(APPEND tw_missing "${dep}")
  endif()
endforeach()
if(tw_missing)
  list(JOIN tw_missing ", " tw_missing)
  message(FATAL_ERROR "TW_ANDROID_DEPS_DIR (\"${TW_ANDROID_DEPS_DIR}\") lacks the sources of: ${tw_missing} "
                      "(see cmake/android_deps.cmake)")
endif()

# SYSTEM: warnings in their headers are not the game's.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${TW_ANDROID_DEPS_DIR}/SDL2" deps/SDL2 SYSTEM)
# PNG through the bundled stb decoder; nothing else is read.
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "" FORCE)
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory("${TW_ANDROID_DEPS_DIR}/SDL2_image" deps/SDL2_image SYSTEM)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory("${TW_ANDROID_DEPS_DIR}/SDL2_ttf" deps/SDL2_ttf SYSTEM)

set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
add_subdirectory("${TW_ANDROID_DEPS_DIR}/box2d" deps/box2d SYSTEM)
if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()

set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
add_subdirectory("${TW_ANDROID_DEPS_DIR}/json" deps/json SYSTEM)

add_library(tw_sqlite STATIC "${TW_ANDROID_DEPS_DIR}/sqlite/sqlite3.c")
target_include_directories(tw_sqlite SYSTEM PUBLIC "${TW_ANDROID_DEPS_DIR}/sqlite")
target_compile_definitions(tw_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS tw_sqlite)

find_package(ZLIB REQUIRED)
