# Run by ctest (cmake -DWORK=<folder> -DLAYERS=<the build's list> -P): feeds the include check
# (cmake/CheckLayers.cmake) one made-up source per case and holds its verdict
# to the one expected. The check runs in every build before any library is
# compiled; this shows that it refuses what it must and passes what it may.
cmake_minimum_required(VERSION 3.25)
set(_check ${CMAKE_CURRENT_LIST_DIR}/../cmake/CheckLayers.cmake)
set(_folders "text;world;game;activities;local;ui;app;runtime;tests;bench;fuzz")

# Each case: name | include line | the folders its library links | whether it
# links SDL | expected verdict.
set(_cases
  "sdl in the game|#include <SDL.h>|game,activities,text,world|OFF|refused"
  "sdl under its folder in the world|#include <SDL2/SDL.h>|world,text|OFF|refused"
  "mixer in activities|#  include <SDL_mixer.h>|game,activities,text,world|OFF|refused"
  "sdl in the drawing|#include <SDL.h>|text|ON|passed"
  "the world reaching up into the game|#include \"game/game.h\"|world,text|OFF|refused"
  "the translator reaching up into the world|#include \"world/cluster.h\"|text|OFF|refused"
  "the game reaching up into the interface|#include \"ui/ui.h\"|game,activities,text,world|OFF|refused"
  "a library including a test header|#include \"tests/game/game_fixture.h\"|game,activities,text,world|OFF|refused"
  "the game including the world|#include \"world/market.h\"|game,activities,text,world|OFF|passed"
  "the game including a standard header|#include <vector>|game,activities,text,world|OFF|passed"
  "local drawing including the translator|#include \"text/i18n.h\"|local,text,world,game,activities|ON|passed")

set(_wrong)
set(_n 0)
foreach(case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${case}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _line)
  list(GET _parts 2 _reach)
  list(GET _parts 3 _sdl)
  list(GET _parts 4 _expected)
  math(EXPR _n "${_n} + 1")
  set(_source ${WORK}/case${_n}.cpp)
  file(WRITE ${_source} "// ${_name}\n${_line}\nint layerCase${_n}() { return ${_n}; }\n")
  file(WRITE ${WORK}/case${_n}.cmake
       "set(LAYER_FOLDERS \"${_folders}\")\nset(LAYER_ENTRIES \"${_source}|${_reach}|${_sdl}\")\n")
  file(REMOVE ${WORK}/case${_n}.stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${WORK}/case${_n}.cmake -DSTAMP=${WORK}/case${_n}.stamp
                          -P ${_check}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(_rc EQUAL 0 AND EXISTS ${WORK}/case${_n}.stamp)
    set(_verdict passed)
  elseif(NOT _rc EQUAL 0 AND _out MATCHES "case${_n}\\.cpp")
    set(_verdict refused)  # refused, and naming the file at fault
  else()
    set(_verdict "failed otherwise (${_rc}): ${_out}")
  endif()
  message(STATUS "${_name}: ${_verdict}")
  if(NOT _verdict STREQUAL _expected)
    list(APPEND _wrong "${_name}: expected ${_expected}, got ${_verdict}")
  endif()
endforeach()
# And this build's own list: no source or header of the world, the game or
# the activities may include SDL or a folder above the game.
include(${LAYERS})
set(_simulation 0)
foreach(entry IN LISTS LAYER_ENTRIES)
  string(REPLACE "|" ";" _parts "${entry}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _reach)
  list(GET _parts 2 _sdl)
  if(_file MATCHES "/(world|game|activities)/[^/]+$")
    math(EXPR _simulation "${_simulation} + 1")
    if(_sdl OR _reach MATCHES "(^|,)(local|ui|app|runtime)(,|$)")
      list(APPEND _wrong "${_file} may include SDL (${_sdl}) or ${_reach}")
    endif()
  endif()
endforeach()
message(STATUS "sources and headers of the simulation held to it: ${_simulation}")
if(_simulation EQUAL 0)
  list(APPEND _wrong "the build's list names no file of the simulation")
endif()

if(_wrong)
  list(JOIN _wrong "\n  " _wrong)
  message(FATAL_ERROR "The include check judged wrongly:\n  ${_wrong}")
endif()
