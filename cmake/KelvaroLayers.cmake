# One object library per layer of src/, in the order of KELVARO_LAYERS (bottom first). A layer is
# compiled against a folder of its own under the build tree that holds links to its own source folders
# and to those of the layers below it, and to nothing else: `#include "app/MainBoard.h"` from a file of
# the core layer is then a missing file, not a silent dependency.
#
# Each folder of src/ names its files in its own CMakeLists.txt (kelvaro_folder_sources below): adding
# a file is one line there, and the next build configures again and runs moc on a new Q_OBJECT header.
# A folder whose sub-folders hold the files only adds those sub-folders.
#
# With KELVARO_UNITY on (scripts/test and CI), the files of a folder are compiled as one unit: the Qt
# headers that every file includes cost most of a file's compile, and are read once for the folder. A
# precompiled header did the same less well: loading its 190 MB for every file cost as much as reading
# the headers. A unit never takes in the files of another folder, so the one rule is that a name private
# to a file (an anonymous namespace, a static function) is unique within its folder; two files that
# break it fail that build with the compiler's own redefinition error, which names both. A file with
# compile settings of its own is compiled on its own.

# The library's debug information stays in a .dwo file beside each object (the debugger reads it
# there): linking then copies only code and line tables, not hundreds of megabytes of debug entries.
set(KELVARO_LIBRARY_DEBUG_OPTIONS $<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)

# kelvaro_folder_sources(<file>...)
# From src/<folder>/CMakeLists.txt: the folder's sources, headers and forms, named relative to it, join
# the target of the folder's layer.
function(kelvaro_folder_sources)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX MATCH "^[^/]+" top "${folder}")
  get_property(layer GLOBAL PROPERTY KELVARO_LAYER_OF_${top})
  if(NOT layer)
    message(FATAL_ERROR "src/${folder} belongs to no layer: name its top folder in KELVARO_LAYER_<layer>")
  endif()
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  target_sources(kelvaro_${layer} PRIVATE ${files})
  string(MAKE_C_IDENTIFIER "${folder}" unit)
  set_source_files_properties(${files} TARGET_DIRECTORY kelvaro_${layer} PROPERTIES UNITY_GROUP ${unit})
endfunction()

set(KELVARO_VISIBLE_FOLDERS "")
foreach(layer ${KELVARO_LAYERS})
  set(layer_root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${layer_root})
  foreach(folder ${KELVARO_LAYER_${layer}})
    list(APPEND KELVARO_VISIBLE_FOLDERS ${folder})
    set_property(GLOBAL PROPERTY KELVARO_LAYER_OF_${folder} ${layer})
  endforeach()
  # Links to the folders this layer may see; a folder that does not exist yet is linked all the same.
  foreach(folder ${KELVARO_VISIBLE_FOLDERS})
    if(NOT IS_SYMLINK ${layer_root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${layer_root}/${folder} SYMBOLIC)
    endif()
  endforeach()

  add_library(kelvaro_${layer} OBJECT)
  target_include_directories(kelvaro_${layer} PRIVATE ${layer_root})
  target_link_libraries(kelvaro_${layer} PRIVATE kelvaro_deps)
  target_compile_options(kelvaro_${layer} PRIVATE -Wall -Wextra ${KELVARO_LIBRARY_DEBUG_OPTIONS})
  set_target_properties(kelvaro_${layer} PROPERTIES UNITY_BUILD ${KELVARO_UNITY} UNITY_BUILD_MODE GROUP)
  foreach(folder ${KELVARO_LAYER_${layer}})
    add_subdirectory(${CMAKE_SOURCE_DIR}/src/${folder} ${CMAKE_BINARY_DIR}/src/${folder})
  endforeach()
endforeach()
