# Layers: each library of our own says which libraries it may use, and the compiler sees only
# their headers. Dependencies point down (app -> game folders -> engine -> backends); an include
# of a header from a layer the library does not use fails the build ("No such file").
#
# How: the source root is on no include path. Each library publishes the headers others may
# include into a folder of symlinks of its own (build/layers/NAME, mirroring the source paths, one
# link per header), and that folder is its only public include directory. A library sees the
# folders of what it USES (linked PRIVATE, so nothing carries on to its users: a folder reaches
# exactly what it declares), and it is compiled from a view of its sources (build/layers/.src/NAME,
# one link per source file), so an include relative to a source's own folder ("ui/Event.h" from
# the engine core, "../shell/ParentLock.h" from play/) finds nothing either. An include with ".."
# in it fails the build outright (jigsaw_check_includes).
#
# A game folder is one line in the top CMakeLists.txt:
#
#   jigsaw_game_folder(ads USES engine engine_ui catalogue deployment)
#
# builds ads/*.cpp into the library `ads` (header-only when there are none), publishes ads/ as
# "ads/..." and lets it include and link only what USES names. A folder that does not exist yet is
# skipped. Programs, tests and benchmarks are no layer: jigsaw_program_uses(TARGET lib ...) lets
# them see the libraries they name and everything those use.
#
# The general form, for the engine and the app:
#
#   jigsaw_layer(NAME [SOURCES a.cpp ...] [PUBLISH dir-or-file ...] [USES lib ...])
#
# PUBLISH takes paths from the source root: a folder ("play") publishes every header under it, a
# file ("catalogue/Names.h") just that file. Libraries outside this project (curl, SDL, the
# header-only third-party folder) go in USES too.
set(JIGSAW_LAYERS_DIR "${CMAKE_BINARY_DIR}/layers")
# Rebuilt at every configure, so a header that left a layer is gone from it.
file(REMOVE_RECURSE "${JIGSAW_LAYERS_DIR}")

function(jigsaw_publish name)
  set(root "${JIGSAW_LAYERS_DIR}/${name}")
  file(MAKE_DIRECTORY "${root}")
  set(files "")
  foreach(rel ${ARGN})
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${rel}")
      file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${rel}/*.h")
      list(APPEND files ${headers})
    else()
      list(APPEND files "${rel}")
    endif()
  endforeach()
  # One link per header, never per folder: through a linked folder, "../other/X.h" would reach
  # the real tree beside it.
  foreach(rel ${files})
    get_filename_component(parent "${root}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${rel}" "${root}/${rel}" SYMBOLIC)
  endforeach()
endfunction()

# Sets `out` to links to `sources` under build/layers/.src/NAME, for compiling from: a source's
# own folder then holds no other file of the tree.
function(jigsaw_source_view out name)
  set(view "")
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
    set(link "${JIGSAW_LAYERS_DIR}/.src/${name}/${rel}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${src}" "${link}" SYMBOLIC)
    jigsaw_web_speed(${link} ${rel})
    list(APPEND view "${link}")
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# Every library named and, through JIGSAW_USES, everything they use (for programs and tests).
function(jigsaw_closure out)
  set(todo ${ARGN})
  set(seen "")
  set(found "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    # Imported libraries of a backend's own folder (SDL, GLES) are not seen here: they still
    # reach the link through the static library that uses them.
    if(TARGET ${t})
      list(APPEND found ${t})
      get_target_property(uses ${t} JIGSAW_USES)
      if(uses)
        list(APPEND todo ${uses})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(jigsaw_program_uses target)
  jigsaw_closure(all ${ARGN})
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

function(jigsaw_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLISH;USES" ${ARGN})
  jigsaw_publish(${name} ${L_PUBLISH})
  if(L_SOURCES)
    jigsaw_source_view(view ${name} ${L_SOURCES})
    add_library(${name} STATIC ${view})
    target_include_directories(${name} PUBLIC "${JIGSAW_LAYERS_DIR}/${name}")
    # PRIVATE: the users of this library see its headers, not those of what it uses (static
    # libraries still pass the link on).
    target_link_libraries(${name} PRIVATE ${L_USES})
    jigsaw_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${JIGSAW_LAYERS_DIR}/${name}")
    target_link_libraries(${name} INTERFACE ${L_USES})
  endif()
  set_target_properties(${name} PROPERTIES JIGSAW_USES "${L_USES}")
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
