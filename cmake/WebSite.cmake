# Puts the browser build's site together (cmake -P, after every link of the game): the folder SITE
# holds only what a web server publishes.
#
#   index.html               the page (its version and the files' sizes written in)
#   brushline.js/.wasm/.data the game
#   sw.js                    the offline copy, one cache per version
#   manifest.webmanifest     installing it; icon-192.png, icon-512.png from the game's icon art
#   *.gz                     each text or binary file compressed beside it, for servers that send
#                            those to browsers that accept them
#
# Inputs: BIN (the build folder with brushline.*), SRC (the sources), SITE, GAME_VERSION.
foreach(var BIN SRC SITE GAME_VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WebSite.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
set(game_files brushline.js brushline.wasm brushline.data)
foreach(f IN LISTS game_files)
  file(COPY_FILE "${BIN}/${f}" "${SITE}/${f}")
endforeach()

find_program(RSVG rsvg-convert REQUIRED)
foreach(size 192 512)
  execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${SITE}/icon-${size}.png"
                          "${SRC}/packaging/brushline.svg" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "WebSite.cmake: rsvg-convert could not draw the ${size} px icon")
  endif()
endforeach()
file(COPY_FILE "${SRC}/web/manifest.webmanifest" "${SITE}/manifest.webmanifest")

# The version: the game's own and a digest of what the browser runs, so any change of the build
# is a new version for the offline copy.
set(digest_input "${GAME_VERSION}")
foreach(f IN LISTS game_files)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest_input " ${h}")
endforeach()
foreach(f index.html sw.js manifest.webmanifest)
  file(SHA256 "${SRC}/web/${f}" h)
  string(APPEND digest_input " ${h}")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 12 digest)
set(version "${GAME_VERSION}-${digest}")

# The sizes the loading bar counts (the bytes as the game uses them, whatever the server sends).
set(sizes "")
foreach(f IN LISTS game_files)
  file(SIZE "${SITE}/${f}" n)
  string(APPEND sizes "\"${f}\": ${n}, ")
endforeach()
string(REGEX REPLACE ", $" "" sizes "${sizes}")

set(cached "'./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'")
foreach(f IN LISTS game_files)
  string(APPEND cached ", '${f}?v=${version}'")
endforeach()

foreach(f index.html sw.js)
  file(READ "${SRC}/web/${f}" text)
  string(REPLACE "@BRUSHLINE_VERSION@" "${version}" text "${text}")
  string(REPLACE "@BRUSHLINE_SIZES@" "{${sizes}}" text "${text}")
  string(REPLACE "@BRUSHLINE_CACHED@" "[${cached}]" text "${text}")
  if(text MATCHES "@BRUSHLINE_[A-Z]+@")
    message(FATAL_ERROR "WebSite.cmake: ${f} names a value this script does not fill: ${CMAKE_MATCH_0}")
  endif()
  file(WRITE "${SITE}/${f}" "${text}")
endforeach()

find_program(GZIP gzip REQUIRED)
foreach(f index.html sw.js manifest.webmanifest brushline.js brushline.wasm brushline.data)
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${SITE}/${f}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "WebSite.cmake: gzip could not compress ${f}")
  endif()
endforeach()
file(WRITE "${SITE}/version.txt" "${version}\n")
message(STATUS "The site, version ${version}, is in ${SITE}")
