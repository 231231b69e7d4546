# The browser build of the game: brushline.js + brushline.wasm + brushline.data (the content,
# preloaded into /content), next to the page that hosts them (web/index.html).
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
# The page beside the game (copied again whenever it changes).
configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_BINARY_DIR}/index.html" COPYONLY)
# The page's icon: the desktop entry's.
configure_file("${CMAKE_SOURCE_DIR}/packaging/brushline.png" "${CMAKE_CURRENT_BINARY_DIR}/icon.png" COPYONLY)
