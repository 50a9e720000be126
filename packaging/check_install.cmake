# `cmake --install` into a scratch prefix, then the installed game alone: every file in its
# usual place, and `--help`, a headless run and a shot working from outside the source tree
# with a fresh home (so nothing is found through the build or the source folder).
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected bin/pickfall share/applications/pickfall.desktop share/man/man6/pickfall.6.gz
    share/doc/pickfall/changelog.gz share/doc/pickfall/copyright
    share/locale/es/LC_MESSAGES/pickfall.mo)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/pickfall.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The copyright file in Debian's machine-readable format: the format line first, a Files
# paragraph for every file, and a licence text for every short name a Files paragraph uses.
file(READ ${PREFIX}/share/doc/pickfall/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  message(FATAL_ERROR "copyright: the first line is not the format's URL")
endif()
if(NOT copyright MATCHES "\nFiles: [*]\nCopyright: [^\n]+\nLicense: [^\n]+")
  message(FATAL_ERROR "copyright: no 'Files: *' paragraph with its copyright and licence")
endif()
string(REGEX MATCHALL "\nFiles: [^\n]+(\n[^\n]+)*" files_paragraphs "${copyright}")
foreach(paragraph ${files_paragraphs})
  if(NOT paragraph MATCHES "\nLicense: ([^\n]+)")
    message(FATAL_ERROR "copyright: a Files paragraph without a licence: ${paragraph}")
  endif()
  string(REPLACE " and " ";" names "${CMAKE_MATCH_1}")
  string(REPLACE " or " ";" names "${names}")
  foreach(name ${names})
    string(REPLACE "." "[.]" pattern "${name}")
    string(REPLACE "+" "[+]" pattern "${pattern}")
    if(NOT name MATCHES "^[A-Za-z0-9][A-Za-z0-9.+-]*$" OR
       NOT copyright MATCHES "\n\nLicense: ${pattern}\n [^\n]")
      message(FATAL_ERROR "copyright: no text for the licence '${name}'")
    endif()
  endforeach()
endforeach()
if(NOT copyright MATCHES "fonts-dejavu-core")
  message(FATAL_ERROR "copyright: the font the game depends on is not accounted for")
endif()
# The font is a dependency, not part of the package.
file(GLOB_RECURSE shipped_fonts ${PREFIX}/*.ttf ${PREFIX}/*.otf)
if(shipped_fonts)
  message(FATAL_ERROR "fonts installed with the game: ${shipped_fonts}")
endif()

file(MAKE_DIRECTORY ${PREFIX}/home ${PREFIX}/run)
set(env ${CMAKE_COMMAND} -E env --unset=PICKFALL_DATA_DIR --unset=XDG_DATA_HOME
        HOME=${PREFIX}/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
foreach(args "--help" "sim;--scene;game;--seconds;2;--json" "shot;--scene;game;--out;s.png")
  execute_process(COMMAND ${env} ${PREFIX}/bin/pickfall ${args}
                  WORKING_DIRECTORY ${PREFIX}/run RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed 'pickfall ${args}' failed (${rc}): ${err}")
  endif()
  if(err MATCHES "[Ee]rror")
    message(FATAL_ERROR "installed 'pickfall ${args}' reported an error: ${err}")
  endif()
endforeach()
# A Spanish player's game finds its installed catalogue, with no Spanish locale installed.
execute_process(COMMAND ${env} LANG=es_ES.UTF-8 ${PREFIX}/bin/pickfall shot --verbose --out es.png
                WORKING_DIRECTORY ${PREFIX}/run RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "Language: es from ${PREFIX}/share/locale/es/")
  message(FATAL_ERROR "the installed game did not draw in Spanish from its catalogue (${rc}): ${err}")
endif()
# The tools played on a temporary data directory: the player's save was left alone.
if(EXISTS ${PREFIX}/home/.local/share/pickfall)
  message(FATAL_ERROR "sim or shot without --data-dir wrote into ~/.local/share/pickfall")
endif()
execute_process(COMMAND ${env} ${PREFIX}/bin/pickfall prefs set cobre int 1
                WORKING_DIRECTORY ${PREFIX}/run RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed 'pickfall prefs set' failed (${rc}): ${err}")
endif()
# The save went to the XDG default under the fresh home, not next to the binary.
if(NOT EXISTS ${PREFIX}/home/.local/share/pickfall/prefs.sqlite3)
  message(FATAL_ERROR "the installed game did not keep its data in ~/.local/share/pickfall")
endif()
if(NOT EXISTS ${PREFIX}/run/s.png)
  message(FATAL_ERROR "the installed game wrote no shot")
endif()
file(REMOVE_RECURSE ${PREFIX})
