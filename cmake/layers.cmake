# razehold_layer(<folder under src> [DEPS <folders under src>...] [LIBS <libraries>...])
#
# Makes the library rh_<folder, '/' as '_'> from every .cpp in src/<folder>. Its headers are
# reachable as "<folder>/name.h" only through an include tree of its own in the build directory
# (layers/<target>/<folder> -> src/<folder>), and that tree is handed on only to the layers that
# name this one in DEPS, directly or through a layer in between. There is no include path to
# src itself, so including a header of a layer above, or of one not depended on, fails to
# compile. A folder without sources (or not there yet) makes a header-only layer.
function(razehold_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DEPS;LIBS")
  if(LAYER_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "razehold_layer(${folder}): unknown arguments ${LAYER_UNPARSED_ARGUMENTS}")
  endif()
  string(REPLACE "/" "_" target "rh_${folder}")

  set(tree "${CMAKE_BINARY_DIR}/layers/${target}")
  get_filename_component(parent "${tree}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${tree}/${folder}" SYMBOLIC)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  set(deps "")
  foreach(dep IN LISTS LAYER_DEPS)
    string(REPLACE "/" "_" dep_target "rh_${dep}")
    if(NOT TARGET ${dep_target})
      message(FATAL_ERROR "razehold_layer(${folder}): ${dep} must be declared before it")
    endif()
    list(APPEND deps ${dep_target})
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${RAZEHOLD_WARNINGS})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${tree}")
  target_link_libraries(${target} ${scope} ${deps} ${LAYER_LIBS})
  set_property(GLOBAL APPEND PROPERTY RAZEHOLD_LAYER_TARGETS ${target})
endfunction()
