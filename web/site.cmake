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

# Base64 of a file's bytes, for a data: address.
function(base64_of file out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" n)
  set(text "")
  set(i 0)
  while(i LESS n)
    # Three bytes (six hex digits, padded with zeros at the end) make four characters.
    string(SUBSTRING "${hex}000000" ${i} 6 group)
    math(EXPR value "0x${group}")
    math(EXPR left "(${n} - ${i}) / 2")
    foreach(shift 18 12 6 0)
      math(EXPR digit "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${digit} 1 c)
      string(APPEND text "${c}")
    endforeach()
    if(left EQUAL 1)
      string(REGEX REPLACE "..$" "==" text "${text}")
    elseif(left EQUAL 2)
      string(REGEX REPLACE ".$" "=" text "${text}")
    endif()
    math(EXPR i "${i} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The page, with its logo inline: the splash's picture is painted with the page's first paint,
# before the program's downloads (and a phone's slow network) have a say.
base64_of("${web}/icons/icon-192.png" logo)
file(READ "${web}/index.html" page)
string(REPLACE "src=\"icons/icon-192.png\"" "src=\"data:image/png;base64,${logo}\"" page "${page}")
file(WRITE "${SITE}/index.html.new" "${page}")
file(COPY_FILE "${SITE}/index.html.new" "${SITE}/index.html" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/index.html.new")

set(copies
  "${web}/page.js=page.js"
  "${web}/app.webmanifest=app.webmanifest"
  "${web}/icons/icon-192.png=icons/icon-192.png"
  "${web}/icons/icon-512.png=icons/icon-512.png"
  "${program_dir}/${program_name}.js=jigsaw.js"
  "${program_dir}/${program_name}.wasm=jigsaw.wasm")
set(shell index.html)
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
