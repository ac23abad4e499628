# Header-only libraries from Debian reach the compiler through a private folder of symlinks, so
# em++ never sees -I/usr/include (which would mix the host's libc headers into the web build).
set(JIGSAW_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${JIGSAW_THIRD_PARTY_INCLUDE}")
foreach(pair "nlohmann=/usr/include/nlohmann")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing: run tools/setup.sh to install the build dependencies")
  endif()
  if(NOT EXISTS "${JIGSAW_THIRD_PARTY_INCLUDE}/${name}")
    file(CREATE_LINK "${source}" "${JIGSAW_THIRD_PARTY_INCLUDE}/${name}" SYMBOLIC)
  endif()
endforeach()
include(cmake/StbImage.cmake)
add_library(third_party_headers INTERFACE)
target_include_directories(third_party_headers SYSTEM INTERFACE "${JIGSAW_THIRD_PARTY_INCLUDE}")

if(EMSCRIPTEN)
  # Emscripten 3.1.6 ships libc++ 13: coroutines live in <experimental/coroutine>.
  # WebAssembly SIMD (every current browser runs it): the rasterizer's SSE2 paths compile to it.
  # Exceptions are WebAssembly's own (every browser with SIMD has them), not emulated through
  # JavaScript: a quarter less code to download (cmake/WebSize.cmake) and no call out to
  # JavaScript around every call that may throw.
  set(JIGSAW_WEB_EXCEPTIONS -fwasm-exceptions)
  add_compile_options(-fcoroutines-ts ${JIGSAW_WEB_EXCEPTIONS} -msimd128 -msse2)
  add_link_options(${JIGSAW_WEB_EXCEPTIONS})
  set(CMAKE_EXECUTABLE_SUFFIX ".js")
endif()

if(JIGSAW_TESTS)
  if(EMSCRIPTEN)
    # GoogleTest is built from Debian's sources with em++.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(NOT EMSCRIPTEN)
  find_package(PkgConfig REQUIRED)
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
endif()
