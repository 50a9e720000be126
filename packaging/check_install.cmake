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
    share/doc/pickfall/changelog.gz)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/pickfall.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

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
# The save went to the XDG default under the fresh home, not next to the binary.
if(NOT EXISTS ${PREFIX}/home/.local/share/pickfall/prefs.sqlite3)
  message(FATAL_ERROR "the installed game did not keep its data in ~/.local/share/pickfall")
endif()
if(NOT EXISTS ${PREFIX}/run/s.png)
  message(FATAL_ERROR "the installed game wrote no shot")
endif()
file(REMOVE_RECURSE ${PREFIX})
