# Assembles the web site (cmake -P): the page, its icons and manifest, the program and the asset
# package into SITE, and the service worker with this build's hash and file list.
#   cmake -DSOURCE_DIR=<repo> -DSITE=<folder> -DPROGRAM=<jigsaw.js> -P web/site.cmake
# The asset packages (jigsaw.data and jigsaw-assets.data, each with its .js) are already in SITE
# (file_packager writes them there).
foreach(v SOURCE_DIR SITE PROGRAM)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "site.cmake needs -D${v}=...")
  endif()
endforeach()

get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME_WE)
set(web "${SOURCE_DIR}/web")
file(MAKE_DIRECTORY "${SITE}/icons")

set(copies
  "${web}/index.html=index.html"
  "${web}/page.js=page.js"
  "${web}/app.webmanifest=app.webmanifest"
  "${web}/icons/icon-192.png=icons/icon-192.png"
  "${web}/icons/icon-512.png=icons/icon-512.png"
  "${program_dir}/${program_name}.js=jigsaw.js"
  "${program_dir}/${program_name}.wasm=jigsaw.wasm")
set(shell "")
foreach(pair ${copies})
  string(FIND "${pair}" "=" eq REVERSE)
  string(SUBSTRING "${pair}" 0 ${eq} from)
  math(EXPR after "${eq} + 1")
  string(SUBSTRING "${pair}" ${after} -1 to)
  file(COPY_FILE "${from}" "${SITE}/${to}" ONLY_IF_DIFFERENT)
  list(APPEND shell "${to}")
endforeach()
list(APPEND shell jigsaw.data.js jigsaw.data jigsaw-assets.data.js jigsaw-assets.data)

# The build's hash: of every file the worker keeps, so any change makes a new cache.
set(digest "")
foreach(file ${shell})
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "${SITE}/${file} is missing")
  endif()
  file(SHA256 "${SITE}/${file}" h)
  string(APPEND digest "${file}:${h}\n")
endforeach()
string(SHA256 build "${digest}")
string(SUBSTRING "${build}" 0 16 JIGSAW_BUILD)

set(JIGSAW_SHELL "")
foreach(file ${shell})
  if(JIGSAW_SHELL)
    string(APPEND JIGSAW_SHELL ", ")
  endif()
  string(APPEND JIGSAW_SHELL "'${file}'")
endforeach()
configure_file("${web}/sw.js" "${SITE}/sw.js" @ONLY)
file(WRITE "${SITE}/build.txt" "${JIGSAW_BUILD}\n")
message(STATUS "Web site ${SITE}: build ${JIGSAW_BUILD}")
