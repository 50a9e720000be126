# Install layout and the Debian package. `cmake --install` puts the game in bin/, its desktop
# entry, icons and man page under share/; `cpack` (make package) wraps the same tree in a .deb.
include(GNUInstallDirs)

install(TARGETS pickfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pickfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons are drawn by the game itself from its block and pickaxe art, so no binary is kept.
set(PICKFALL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files)
foreach(size ${PICKFALL_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/pickfall.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND $<TARGET_FILE:pickfall> icon --size ${size} --out ${png}
    DEPENDS pickfall
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants man pages compressed, reproducibly (-n: no name or time stamp inside).
set(man_gz ${CMAKE_BINARY_DIR}/man/pickfall.6.gz)
add_custom_command(OUTPUT ${man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/pickfall.6 > ${man_gz}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pickfall.6
  COMMENT "Compressing the man page")
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the changelog")
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's machine-readable copyright file; the font is depended on, not shipped.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(pickfall_data ALL DEPENDS ${icon_files} ${man_gz} ${changelog_gz})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pickfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dig-down arcade game with a falling pickaxe")
# The summary above is the first line; CPack indents these lines for the control file.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A pickaxe falls under 2D physics through an endless shaft of blocks,"
  "breaking them as it bounces; TNT blows up its neighbours in chains."
  "Gather the minerals that drop with a collector you drag with the mouse"
  "and spend them on upgrades, bouncing balls and timed abilities. A depth"
  "bar turns each dive into a score on a local leaderboard, twenty"
  "achievements unlock along the way, and the wallet and the block field"
  "survive restarts.")
set(PICKFALL_MAINTAINER "Pickfall developers <pickfall@example.org>" CACHE STRING
    "Maintainer named in the .deb")
set(CPACK_PACKAGE_CONTACT "${PICKFALL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PICKFALL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library packages come from dpkg-shlibdeps (dpkg-dev); the font, SDL_mixer and SDL_image
# are opened at run time, so the package names them itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= 2.6.0), libsdl2-image-2.0-0 (>= 2.6.0)")
include(CPack)

if(PICKFALL_TESTS)
  add_test(NAME packaging_install_layout
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DPREFIX=${CMAKE_BINARY_DIR}/install-check -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging_desktop_entry
             COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_CURRENT_LIST_DIR}/pickfall.desktop)
  else()
    message(STATUS "desktop-file-validate not found (desktop-file-utils): desktop entry unchecked")
  endif()
endif()
