# The web build's code size: what a first visit downloads before the game can start.
#
# The code is compiled for size (-Oz), except the files where the time goes while a child plays or
# waits (cutting, the software renderer's rasteriser, the mixer), which stay at -O3. The decoders
# (stb) are compiled for size too: in the browser, pictures and sounds are decoded by the browser
# and stb is only the fallback. jigsaw_source_view marks each source it links
# (jigsaw_web_speed); outside the web build this does nothing.
#
# JIGSAW_WEB_PROFILING=ON links the program with --profiling-funcs: the same code with function
# names kept, for the benchmarks that name the functions (bench/web_startup_tasks.mjs) and for
# browser profiles; the shipped build has no names (they would add a third to the download).
option(JIGSAW_WEB_PROFILING "Web build: keep function names in the WebAssembly (--profiling-funcs)" OFF)

set(JIGSAW_WEB_FAST_SOURCES
    generation/PuzzleGenerator_Runtime.cpp generation/PuzzleElement.cpp generation/TextureUtility.cpp
    platform/SoftwareRenderer.cpp platform/RasterTexture.cpp platform/RenderPasses.cpp platform/Framebuffer.cpp
    platform/Texture.cpp platform/Mixer.cpp)

if(EMSCRIPTEN AND CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-Oz)
endif()

# Gives the source view `link` (of `rel`, relative to the source root) -O3 when it is one of the
# fast sources of a size-optimised web build.
function(jigsaw_web_speed link rel)
  if(EMSCRIPTEN AND CMAKE_BUILD_TYPE STREQUAL "Release" AND rel IN_LIST JIGSAW_WEB_FAST_SOURCES)
    set_source_files_properties("${link}" PROPERTIES COMPILE_OPTIONS -O3)
  endif()
endfunction()
