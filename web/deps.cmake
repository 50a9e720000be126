# The libraries of the browser build, as scripts/web-deps built them into PICKFALL_WEB_DEPS,
# under the names the native build finds them by.
set(PICKFALL_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/web-deps")
if(NOT EXISTS "${PICKFALL_WEB_DEPS}/.done")
  message(FATAL_ERROR "PICKFALL_WEB_DEPS (${PICKFALL_WEB_DEPS}) is not a finished prefix of "
    "scripts/web-deps: run `make web`")
endif()
set(_deps "${PICKFALL_WEB_DEPS}")

# The toolchain's C++ library lacks a few C++20 pieces the game uses.
add_compile_options(-isystem ${CMAKE_SOURCE_DIR}/web/compat -fexceptions
  -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(_web_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include")
  set(libs)
  foreach(f ${ARGN})
    list(APPEND libs "${_deps}/lib/${f}")
  endforeach()
  if(libs)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  endif()
endfunction()

_web_lib(box2d::box2d libbox2d.a)
# Full paths: a bare -lSDL2_mixer would make emcc fetch its own port.
_web_lib(PkgConfig::SDL2 libSDL2_ttf.a libSDL2_mixer.a libSDL2_image.a libfreetype.a libSDL2.a)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "${_deps}/include/SDL2")
_web_lib(SQLite::SQLite3 libsqlite3.a)
_web_lib(nlohmann_json::nlohmann_json)
_web_lib(CLI11::CLI11)
_web_lib(spdlog::spdlog)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
