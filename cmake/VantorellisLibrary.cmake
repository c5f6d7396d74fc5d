# vantorellis_library(NAME [DEPS lib...]): a static library of every .cpp in
# the calling folder, with the project root on the include path so that
# headers are included as "world/element.h". The links between the game's own
# libraries are made by vantorellis_link_libraries() once every folder has
# been read, so a folder may name one that comes later (the world model and
# the activities call each other) or one whose code has not landed yet.

# Precompiled headers: each test program and the benchmarks parse the heavy
# standard headers, GoogleTest or Google Benchmark (and the Game record where
# nearly every test includes it) once instead of once per source. Only
# headers whose names cannot clash with a source's own are forced in. The
# libraries build without: g++ 12's string diagnostics at -O3 come and go
# with a precompiled header, so a library source that builds clean one way
# could fail the other. ccache does not cache sources built with a
# precompiled header unless told to, so with a compiler launcher set (a
# developer's ccache build) they are off by default.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_pch_default OFF)
else()
  set(_pch_default ON)
endif()
option(VANTORELLIS_PCH "Build with precompiled headers" ${_pch_default})
# Unity builds of the libraries and the test programs (several sources per
# compiler run): most of a source's compile time is spent reading the headers
# it shares with its neighbours, so a batch of eight costs little more than
# one. Off by default under a launcher for the same reason as above: a
# developer's edit of one source then rebuilds only that source. The
# file-local names of the sources of one folder must therefore differ.
option(VANTORELLIS_UNITY "Build the libraries and test programs in batches of sources" ${_pch_default})
set(VANTORELLIS_UNITY_BATCH 8 CACHE STRING "Sources per batch of a library's unity build (0: the whole library)")
set(VANTORELLIS_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <random> <string> <string_view> <unordered_map> <utility> <vector>)

# vantorellis_precompile(TARGET [header...]): the standard set plus the
# headers given (plus the Game record for the tests of the game folders).
function(vantorellis_precompile target)
  if(NOT VANTORELLIS_PCH)
    return()
  endif()
  set(_headers ${VANTORELLIS_PCH_STD} ${ARGN})
  if(target MATCHES "^test_(game|activities|local)$")
    list(APPEND _headers "${PROJECT_SOURCE_DIR}/game/game.h")
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

function(vantorellis_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()  # a folder whose code has not landed yet builds nothing
  endif()
  add_library(${name} STATIC ${_sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTORELLIS_UNITY} UNITY_BUILD_BATCH_SIZE ${VANTORELLIS_UNITY_BATCH})
  # A source that builds a header library's code (stb's) stays alone: a
  # source before it in the batch may have read the header already.
  foreach(src ${_sources})
    file(STRINGS ${src} _impl REGEX "^#define [A-Z_]+_IMPLEMENTATION")
    if(_impl)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VANTORELLIS_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY VANTORELLIS_DEPS_${name} ${ARG_DEPS})
endfunction()

function(vantorellis_link_libraries)
  get_property(_libs GLOBAL PROPERTY VANTORELLIS_LIBRARIES)
  foreach(lib ${_libs})
    get_property(_deps GLOBAL PROPERTY VANTORELLIS_DEPS_${lib})
    foreach(dep ${_deps})
      if(TARGET ${dep})
        target_link_libraries(${lib} PUBLIC ${dep})
      endif()
    endforeach()
  endforeach()
  # Static libraries that call each other must be repeated on the link line.
  foreach(lib ${_libs})
    set_property(TARGET ${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endforeach()
endfunction()
