# Layers: each library of our own says which libraries it may use, and the compiler sees only
# their headers. Dependencies point down (app -> game folders -> engine -> backends); an include
# of a header from a layer the library does not use fails the build ("No such file").
#
# How: the source root is on no include path. Each library publishes the headers others may
# include into a folder of symlinks of its own (build/layers/NAME, mirroring the source paths), and
# that folder is its only public include directory. Linking a library (PUBLIC, so it carries on
# down) is what makes its headers visible.
#
# A game folder is one line in the top CMakeLists.txt:
#
#   jigsaw_game_folder(ads USES engine engine_ui catalogue deployment)
#
# builds ads/*.cpp into the library `ads` (header-only when there are none), publishes ads/ as
# "ads/..." and lets it include and link only what USES names. A folder that does not exist yet is
# skipped. Test programs link the library they test (tests/CMakeLists.txt).
#
# The general form, for the engine and the app:
#
#   jigsaw_layer(NAME [SOURCES a.cpp ...] [PUBLISH dir-or-file ...] [USES lib ...])
#
# PUBLISH takes paths from the source root: a folder ("play") publishes everything under it, a file
# ("shell/Names.h") just that file. Libraries outside this project (curl, SDL, the header-only
# third-party folder) go in USES too.
set(JIGSAW_LAYERS_DIR "${CMAKE_BINARY_DIR}/layers")
# Rebuilt at every configure, so a header that left a layer is gone from it.
file(REMOVE_RECURSE "${JIGSAW_LAYERS_DIR}")

function(jigsaw_publish name)
  set(root "${JIGSAW_LAYERS_DIR}/${name}")
  file(MAKE_DIRECTORY "${root}")
  foreach(rel ${ARGN})
    get_filename_component(parent "${root}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${rel}" "${root}/${rel}" SYMBOLIC)
  endforeach()
endfunction()

function(jigsaw_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLISH;USES" ${ARGN})
  jigsaw_publish(${name} ${L_PUBLISH})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC "${JIGSAW_LAYERS_DIR}/${name}")
    target_link_libraries(${name} PUBLIC ${L_USES})
    jigsaw_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${JIGSAW_LAYERS_DIR}/${name}")
    target_link_libraries(${name} INTERFACE ${L_USES})
  endif()
endfunction()

# The game folders declared so far; `game` links them all, for the programs.
set_property(GLOBAL PROPERTY JIGSAW_GAME_FOLDERS "")

function(jigsaw_game_folder folder)
  cmake_parse_arguments(G "" "" "USES" ${ARGN})
  if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${folder}")
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  # Headers added later appear at the next configure; the glob makes the build run it.
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  jigsaw_layer(${folder} SOURCES ${sources} PUBLISH ${folder} USES ${G_USES})
  set_property(GLOBAL APPEND PROPERTY JIGSAW_GAME_FOLDERS ${folder})
endfunction()

# Publishes every header directly in `folder` (not its subfolders) into layer `name`.
function(jigsaw_publish_headers name folder)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  jigsaw_publish(${name} ${headers})
endfunction()
