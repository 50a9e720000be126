# The catalogues: po/LANG.po compiled by msgfmt into build/locale/LANG/LC_MESSAGES/pickfall.mo,
# where the game finds them when it runs from the build tree, and installed under
# share/locale like any other program's.
include(GNUInstallDirs)
find_program(PICKFALL_MSGFMT msgfmt)
if(NOT PICKFALL_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: install Debian's gettext (scripts/install-deps)")
endif()
set(PICKFALL_LANGUAGES es)
set(PICKFALL_LOCALE_BUILD_DIR ${CMAKE_BINARY_DIR}/locale)
set(_mo_files)
foreach(lang ${PICKFALL_LANGUAGES})
  set(_dir ${PICKFALL_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES)
  set(_mo ${_dir}/pickfall.mo)
  add_custom_command(OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    # --check refuses a broken entry; an untranslated or fuzzy one is caught by the tests.
    COMMAND ${PICKFALL_MSGFMT} --check --output-file=${_mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalogue"
    VERBATIM)
  list(APPEND _mo_files ${_mo})
  if(NOT EMSCRIPTEN)
    install(FILES ${_mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
  endif()
endforeach()
add_custom_target(pickfall_locale ALL DEPENDS ${_mo_files})
add_dependencies(pickfall pickfall_locale)
# An installed game also looks where it was configured to be installed.
target_compile_definitions(pickfall_host PRIVATE
  PICKFALL_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
if(EMSCRIPTEN)
  set_property(TARGET pickfall APPEND PROPERTY LINK_DEPENDS ${_mo_files})  # preloaded
endif()
