# vantorellis_library(NAME [DEPS lib...]): a static library of every .cpp in
# the calling folder, with the project root on the include path so that
# headers are included as "world/element.h". The links between the game's own
# libraries are made by vantorellis_link_libraries() once every folder has
# been read, so a folder may name one that comes later (the world model and
# the activities call each other) or one whose code has not landed yet.
function(vantorellis_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()  # a folder whose code has not landed yet builds nothing
  endif()
  add_library(${name} STATIC ${_sources})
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
