# Configures the tree with KELVARO_UNITY off and checks that compile_commands.json then has an entry of
# its own for every source file of src/ and every test, and none for a unity or group file:
#
#   cmake -DKELVARO_ROOT=<tree> -DWORK_DIR=<build folder> -DGENERATOR=<generator> -DMAKE_PROGRAM=<program>
#         -DBUILD_TYPE=<type> -P SeparateUnitsTest.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${KELVARO_ROOT}" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" -DKELVARO_UNITY=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with KELVARO_UNITY=OFF failed:\n${output}")
endif()

file(STRINGS "${WORK_DIR}/compile_commands.json" entries REGEX "^[ \t]*\"file\":")
set(listed "")
set(grouped "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "\"file\": *\"([^\"]+)\"")
    list(APPEND listed "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 MATCHES "/Unity/|/test-groups/")
      list(APPEND grouped "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE expected LIST_DIRECTORIES false "${KELVARO_ROOT}/src/*.cpp" "${KELVARO_ROOT}/tests/tst_*.cpp")
set(missing "")
foreach(file IN LISTS expected)
  if(NOT file IN_LIST listed)
    file(RELATIVE_PATH name "${KELVARO_ROOT}" "${file}")
    list(APPEND missing "${name}")
  endif()
endforeach()

if(missing OR grouped)
  list(JOIN missing "\n  " missing)
  list(JOIN grouped "\n  " grouped)
  message(FATAL_ERROR "with KELVARO_UNITY=OFF, compile_commands.json lacks:\n  ${missing}\nand still compiles "
    "grouped files:\n  ${grouped}")
endif()
list(LENGTH expected count)
message(STATUS "with KELVARO_UNITY=OFF, each of the ${count} sources and tests has its own entry")
