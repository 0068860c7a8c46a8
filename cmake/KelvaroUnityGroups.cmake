# The unity groups: with KELVARO_UNITY on, the files of one folder of a target are compiled together
# (in a few units, below), and a file joins no other folder's unit. Groups cut every few files in name order moved with each
# file added or removed, and two files that had never met began to share a unit and clashed; a folder's
# group changes only with that folder's own list.
#
# Whatever the switch, each folder gets a CTest that compiles the folder's grouped files as one unit
# (syntax only) and, when two of them clash, names the two: with the switch off nothing else would tell
# before the build that CI makes, and with it on the test says in plain words what the build's error
# says between the lines.

set(KELVARO_UNIT_CHECKER ${CMAKE_CURRENT_LIST_DIR}/CheckFolderUnit.cmake)

# A large folder as one unit makes a change to any of its files recompile all of them (a minute for the
# platform's). So a folder's unit is cut further, by fixed ranges of the file names' first letters:
# which unit a file joins depends on its own name alone, and a file added or removed changes only the
# unit of its own range. A name private to a file stays unique within the whole folder, as the folder's
# check holds, so ranges can be moved without a clash.
set(KELVARO_UNITY_LETTER_RANGES ABC DEFGH IJKLM NOPQR S TUVWXYZ)

function(kelvaro_letter_range path out)
  cmake_path(GET path FILENAME name)
  string(SUBSTRING "${name}" 0 1 first)
  string(TOUPPER "${first}" first)
  foreach(letters ${KELVARO_UNITY_LETTER_RANGES})
    string(FIND "${letters}" "${first}" at)
    if(at GREATER_EQUAL 0)
      set(${out} ${letters} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} other PARENT_SCOPE)
endfunction()

# kelvaro_unity_groups(<target>...)
# Called once every source and source property is set (a file with its own compile definitions or
# options, or SKIP_UNITY_BUILD_INCLUSION, is compiled on its own and stays out of its folder's group).
function(kelvaro_unity_groups)
  set(unit_dir ${CMAKE_BINARY_DIR}/folder-units)
  file(MAKE_DIRECTORY ${unit_dir})
  foreach(target ${ARGN})
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_target_property(target_binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${KELVARO_UNITY} UNITY_BUILD_MODE GROUP)

    # What the target's compile sees, for the check's own compile: definitions, include folders (the
    # generated forms' too) and the language level.
    file(GENERATE OUTPUT ${unit_dir}/${target}.flags CONTENT
"${CMAKE_CXX${CMAKE_CXX_STANDARD}_EXTENSION_COMPILE_OPTION}
-I${target_binary_dir}/${target}_autogen/include
$<$<BOOL:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>:-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\n-I>>
$<$<BOOL:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>>:-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,\n-D>>
")

    set(folders "")
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE OUTPUT_VARIABLE path)
      set(alone FALSE)
      foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                       INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(alone TRUE)
        endif()
      endforeach()
      if(alone)
        continue()
      endif()
      cmake_path(GET path PARENT_PATH folder)
      file(RELATIVE_PATH folder_name ${CMAKE_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${folder_name}" group)
      list(APPEND folders ${group})
      list(APPEND members_${group} ${path})
      set(name_${group} ${folder_name})
      if(KELVARO_UNITY)
        kelvaro_letter_range(${path} range)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
          UNITY_GROUP ${group}_${range})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)

    foreach(group ${folders})
      list(JOIN members_${group} "\n" listed)
      file(CONFIGURE OUTPUT ${unit_dir}/${group}.sources CONTENT "${listed}\n")
      add_test(NAME kelvaro_folder_unit_${group} COMMAND ${CMAKE_COMMAND}
        -DCOMPILER=${CMAKE_CXX_COMPILER} -DFLAGS=${unit_dir}/${target}.flags
        -DSOURCES=${unit_dir}/${group}.sources -DFOLDER=${name_${group}} -DWORK_DIR=${unit_dir}
        -P ${KELVARO_UNIT_CHECKER})
    endforeach()
  endforeach()
endfunction()
