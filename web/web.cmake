# The browser build: the page (pickfall.html, .js, .wasm, .data with the fonts), the files that
# make it an installable offline app, and pickfall-cli.js, the same program for node (sim,
# shot, icon on the real file system), which draws the page's icons.
set(PICKFALL_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(_web ${CMAKE_SOURCE_DIR}/web)
# No threads: they would need cross-origin isolation headers that many static hosts cannot
# send. Exceptions are the game's error path, so they are caught in the browser too.
set(_web_link
  -O3 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sDISABLE_EXCEPTION_CATCHING=0 -sFORCE_FILESYSTEM=1
  # 64-bit values cross to JS as BigInt: no legalizing thunks (some went missing in 3.1.6).
  -sWASM_BIGINT=1
  # SDL's audio calls these from its JS; a file keeps the $ in their names from the shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library-funcs.json)

set_target_properties(pickfall PROPERTIES SUFFIX ".html")
target_link_options(pickfall PRIVATE ${_web_link}
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall
  --shell-file ${_web}/shell.html --pre-js ${_web}/pre.js
  # The fonts, at the path the game looks for them.
  "SHELL:--preload-file ${PICKFALL_WEB_FONT_DIR}/DejaVuSans.ttf@${PICKFALL_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${PICKFALL_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${PICKFALL_WEB_FONT_DIR}/DejaVuSans-Bold.ttf"
  # The catalogues, where the browser build looks for them (i18n::locale_dirs).
  "SHELL:--preload-file ${PICKFALL_LOCALE_BUILD_DIR}@/locale")
set_property(TARGET pickfall APPEND PROPERTY LINK_DEPENDS ${_web}/shell.html ${_web}/pre.js)

add_executable(pickfall-cli src/app/main.cpp)
target_link_libraries(pickfall-cli PRIVATE pickfall_app)
set_target_properties(pickfall-cli PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(pickfall-cli PRIVATE ${_web_link}
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 --pre-js ${_web}/pre-node.js)
set_property(TARGET pickfall-cli APPEND PROPERTY LINK_DEPENDS ${_web}/pre-node.js)

set(_icons)
foreach(size 192 512)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
    COMMAND node --no-experimental-fetch $<TARGET_FILE:pickfall-cli> icon --size ${size}
      --out ${CMAKE_BINARY_DIR}/icon-${size}.png
    DEPENDS pickfall-cli VERBATIM)
  list(APPEND _icons ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
set(_page_files)
foreach(f manifest.webmanifest sw.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${_web}/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${_web}/${f} VERBATIM)
  list(APPEND _page_files ${CMAKE_BINARY_DIR}/${f})
endforeach()
# index.html: a static host serves the folder's root as the game.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/pickfall.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS pickfall VERBATIM)
add_custom_target(web_page ALL DEPENDS ${_icons} ${_page_files} ${CMAKE_BINARY_DIR}/index.html)
