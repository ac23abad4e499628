# Warnings for our own targets (never for third-party code).
function(jigsaw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
endfunction()
