# vantorellis_library(NAME [FOLDERS folder...] [SOURCES pattern...]
#                     [EXCLUDE pattern...] [DEPS lib...]): a static library of
# every .cpp in the calling folder (or in the FOLDERS named, relative to the
# project root), only those matching SOURCES when given and none matching
# EXCLUDE, with the project root on the include path so that headers are
# included as "world/element.h". It links the DEPS at once, so each of them
# must be a library defined before it, lower in the layer order of
# README.md ("Layout"), or a package's target: a link that runs upward, or a
# cycle, stops the configuration. The folders a library's sources may
# include follow from the same links, and vantorellis_check_layers() makes
# the build hold every source to them.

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

# vantorellis_unity(TARGET BATCH source...): with VANTORELLIS_UNITY, builds
# the target BATCH sources per compiler run (0: all of them in one). A source
# that builds a header library's code (stb's) stays alone: a source before it
# in the batch may have read the header already.
function(vantorellis_unity target batch)
  if(NOT VANTORELLIS_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  foreach(src ${ARGN})
    file(STRINGS ${src} _impl REGEX "^#define [A-Z_]+_IMPLEMENTATION")
    if(_impl)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(vantorellis_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SOURCES;EXCLUDE;DEPS" ${ARGN})
  if(ARG_FOLDERS)
    set(_folders ${ARG_FOLDERS})
  else()
    file(RELATIVE_PATH _folders ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(_sources)
  foreach(folder ${_folders})
    if(ARG_SOURCES)
      list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/${folder}/ OUTPUT_VARIABLE _patterns)
    else()
      set(_patterns ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    endif()
    file(GLOB _found CONFIGURE_DEPENDS ${_patterns})
    list(APPEND _sources ${_found})
    if(ARG_EXCLUDE)
      list(TRANSFORM ARG_EXCLUDE PREPEND ${PROJECT_SOURCE_DIR}/${folder}/ OUTPUT_VARIABLE _patterns)
      file(GLOB _excluded CONFIGURE_DEPENDS ${_patterns})
      list(REMOVE_ITEM _sources ${_excluded})
    endif()
  endforeach()
  if(NOT _sources)
    message(FATAL_ERROR "${name}: no source in ${_folders}")
  endif()
  add_library(${name} STATIC ${_sources})
  vantorellis_unity(${name} ${VANTORELLIS_UNITY_BATCH} ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  # What the layer check holds this library's sources to: its own folders
  # and those of every library below it that it links, and SDL's headers
  # only when it links SDL (through a library or directly).
  set(_reach ${_folders})
  set(_sdl OFF)
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is not defined before it: a library links only "
                          "libraries below it in the layer order (README.md, \"Layout\")")
    endif()
    target_link_libraries(${name} PUBLIC ${dep})
    get_property(_below GLOBAL PROPERTY VANTORELLIS_REACH_${dep})
    list(APPEND _reach ${_below})
    get_property(_below_sdl GLOBAL PROPERTY VANTORELLIS_SDL_${dep})
    if(_below_sdl OR dep MATCHES "^PkgConfig::SDL2")
      set(_sdl ON)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _reach)
  set_property(GLOBAL PROPERTY VANTORELLIS_REACH_${name} ${_reach})
  set_property(GLOBAL PROPERTY VANTORELLIS_SDL_${name} ${_sdl})
  set_property(GLOBAL PROPERTY VANTORELLIS_SOURCES_${name} ${_sources})
  set_property(GLOBAL APPEND PROPERTY VANTORELLIS_LIBRARIES ${name})
  foreach(folder ${_folders})
    set_property(GLOBAL APPEND PROPERTY VANTORELLIS_LIBRARIES_OF_${folder} ${name})
  endforeach()
endfunction()

# vantorellis_check_layers(): once every library is defined, a step that
# every library's build waits for and that fails when a source or header
# includes a folder its library does not link, or an SDL header without
# linking SDL (in any spelling, <SDL2/SDL.h> too). A header is held to what
# the libraries of its folder may include together (SOURCES_ONLY leaves the
# headers out, for a build that leaves some of a folder's libraries out). It
# reads the include lines of every file again whenever one of them changes
# (cmake/CheckLayers.cmake). Each library that does not link SDL also
# compiles a probe (cmake/no_sdl_probe.cpp) that fails when SDL's headers
# can be found on its include path at all.
function(vantorellis_check_layers)
  cmake_parse_arguments(ARG "SOURCES_ONLY" "" "" ${ARGN})
  get_property(_libs GLOBAL PROPERTY VANTORELLIS_LIBRARIES)
  set(_folders)
  foreach(lib ${_libs})
    get_property(_reach GLOBAL PROPERTY VANTORELLIS_REACH_${lib})
    list(APPEND _folders ${_reach})
  endforeach()
  list(REMOVE_DUPLICATES _folders)
  set(_entries)
  set(_files)
  foreach(lib ${_libs})
    get_property(_reach GLOBAL PROPERTY VANTORELLIS_REACH_${lib})
    get_property(_sdl GLOBAL PROPERTY VANTORELLIS_SDL_${lib})
    get_property(_sources GLOBAL PROPERTY VANTORELLIS_SOURCES_${lib})
    list(JOIN _reach "," _reach)
    foreach(src ${_sources})
      list(APPEND _entries "${src}|${_reach}|${_sdl}")
    endforeach()
    list(APPEND _files ${_sources})
  endforeach()
  if(ARG_SOURCES_ONLY)
    set(_header_folders)
  else()
    set(_header_folders ${_folders})
  endif()
  foreach(folder ${_header_folders})
    get_property(_owners GLOBAL PROPERTY VANTORELLIS_LIBRARIES_OF_${folder})
    set(_reach)
    set(_sdl OFF)
    foreach(lib ${_owners})
      get_property(_lib_reach GLOBAL PROPERTY VANTORELLIS_REACH_${lib})
      get_property(_lib_sdl GLOBAL PROPERTY VANTORELLIS_SDL_${lib})
      list(APPEND _reach ${_lib_reach})
      if(_lib_sdl)
        set(_sdl ON)
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _reach)
    list(JOIN _reach "," _reach)
    file(GLOB _headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(h ${_headers})
      list(APPEND _entries "${h}|${_reach}|${_sdl}")
    endforeach()
    list(APPEND _files ${_headers})
  endforeach()
  # Folders no library may include at all.
  list(APPEND _folders tests bench fuzz)
  set(_list ${CMAKE_BINARY_DIR}/layers.cmake)
  file(CONFIGURE OUTPUT ${_list} CONTENT "set(LAYER_FOLDERS \"@_folders@\")\nset(LAYER_ENTRIES \"@_entries@\")\n" @ONLY)
  set(_stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${_list} -DSTAMP=${_stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${_files} ${_list} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking every include against the layers"
    VERBATIM)
  add_custom_target(vantorellis_layers DEPENDS ${_stamp})
  foreach(lib ${_libs})
    add_dependencies(${lib} vantorellis_layers)
    get_property(_sdl GLOBAL PROPERTY VANTORELLIS_SDL_${lib})
    if(NOT _sdl)
      add_library(${lib}_no_sdl OBJECT ${PROJECT_SOURCE_DIR}/cmake/no_sdl_probe.cpp)
      target_include_directories(${lib}_no_sdl PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
      add_dependencies(${lib} ${lib}_no_sdl)
    endif()
  endforeach()
endfunction()
