# The browser build of the game: brushline.js + brushline.wasm + brushline.data (the content,
# preloaded into /content), put together with the page that hosts them (web/) into the folder a
# web server publishes: build/web/site/ (cmake/WebSite.cmake).
set_target_properties(brushline PROPERTIES SUFFIX ".js")
# SDL's browser audio resumes the page's audio context on the first touch or click through these
# two of the compiler's JavaScript helpers. (In a file: the build tools would mangle the "$".)
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json"
     "[\"$autoResumeAudioContext\", \"$dynCall\"]")
target_link_options(brushline PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=134217728"
  "SHELL:-s TOTAL_STACK=1048576"
  "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s INVOKE_RUN=0"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain','FS']"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json"
  "SHELL:-lidbfs.js")
set_property(TARGET brushline APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/content")
# The site, made again whenever the game or a file of the page changes.
set(_site "${CMAKE_CURRENT_BINARY_DIR}/site")
set(_site_stamp "${CMAKE_CURRENT_BINARY_DIR}/site.stamp")
add_custom_command(
  OUTPUT "${_site_stamp}"
  COMMAND "${CMAKE_COMMAND}" -D "BIN=${CMAKE_CURRENT_BINARY_DIR}" -D "SRC=${CMAKE_SOURCE_DIR}"
          -D "SITE=${_site}" -D "GAME_VERSION=${PROJECT_VERSION}"
          -P "${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_site_stamp}"
  DEPENDS brushline "${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake" "${CMAKE_SOURCE_DIR}/web/index.html"
          "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
          "${CMAKE_SOURCE_DIR}/packaging/brushline.svg"
  COMMENT "Putting the site together in ${_site}"
  VERBATIM)
add_custom_target(brushline_site ALL DEPENDS "${_site_stamp}")
