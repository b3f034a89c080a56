# One target per folder, each seeing only the folders it may use.
#
# Sources spell their includes from the top of their tree ("core/Layer.h", "ui/Control.h"), so a
# plain include path to that top would show every folder to every other. Instead each folder gets
# an include root of its own in the build tree that holds just that folder (a link to it), and a
# target sees a folder's headers only when it links that folder's target. An include against the
# dependency rule then names a header that is not on the path, and the compile fails.

set(QUILL_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# quill_folder_target(<target> <source folder> <name under the root>
#                     [USES <targets>...] [LIBS <libraries>...] [SOURCES <extra sources>...])
# A static library of the folder's .cpp files, whose include root shows the folder as <name>
# ("core", "drivers/headless"). USES are the folder targets it may use; their headers reach it
# and whoever uses it in turn. LIBS are outside libraries it needs.
function(quill_folder_target target folder name)
  cmake_parse_arguments(ARG "" "" "USES;LIBS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(root ${QUILL_INCLUDE_ROOTS}/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  endif()
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC quill_layer_api ${ARG_USES} ${ARG_LIBS})
endfunction()
