# Compiles the files of one folder as one translation unit, syntax only, and fails naming the two files
# that clash there (a private name of one file defined again by another, an overload that makes a call
# ambiguous):
#
#   cmake -DCOMPILER=<c++> -DFLAGS=<file> -DSOURCES=<file> -DFOLDER=<name> -DWORK_DIR=<scratch folder>
#         -P CheckFolderUnit.cmake
#
# FLAGS holds the compile's arguments, SOURCES the folder's files (absolute paths), one a line, in the
# order the unit includes them.

cmake_minimum_required(VERSION 3.25)

foreach(argument COMPILER SOURCES FOLDER WORK_DIR)
  if(NOT ${argument})
    message(FATAL_ERROR "CheckFolderUnit: ${argument} is not set")
  endif()
endforeach()

set(flags "")
if(FLAGS)
  file(STRINGS "${FLAGS}" flags)
endif()
file(STRINGS "${SOURCES}" sources)
if(NOT sources)
  message(FATAL_ERROR "CheckFolderUnit: ${SOURCES} names no file")
endif()

string(MAKE_C_IDENTIFIER "${FOLDER}" unit_name)
set(unit "${WORK_DIR}/${unit_name}.cpp")
set(content "// The files of ${FOLDER}, compiled together as its unity group is.\n")
foreach(source IN LISTS sources)
  string(APPEND content "#include \"${source}\"\n")
endforeach()
file(WRITE "${unit}" "${content}")

execute_process(COMMAND "${COMPILER}" ${flags} -fsyntax-only -w "${unit}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
list(LENGTH sources count)
if(result EQUAL 0)
  message(STATUS "${FOLDER}: its ${count} files compile together")
  return()
endif()

# Each error in one of the folder's files, with the first note after it that points into another of
# them: that file holds the other half of the clash.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(clashes "")
set(open_file "")
set(open_error "")
macro(close_error)
  if(open_file)
    if(other_file)
      set(pair "${other_file} and ${open_file} clash: ${open_error}")
    else()
      set(pair "${open_file} does not compile with the folder's other files: ${open_error}")
    endif()
    if(NOT pair IN_LIST clashes)
      list(APPEND clashes "${pair}")
    endif()
  endif()
  set(open_file "")
  set(other_file "")
endmacro()
set(other_file "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(/[^:]+):[0-9]+:[0-9]+: (error|note): (.*)$")
    continue()
  endif()
  set(path "${CMAKE_MATCH_1}")
  set(kind "${CMAKE_MATCH_2}")
  set(text "${CMAKE_MATCH_3}")
  cmake_path(GET path FILENAME name)
  if(kind STREQUAL "error")
    close_error()
    if(path IN_LIST sources)
      set(open_file "${name}")
      set(open_error "${text}")
    endif()
  elseif(open_file AND NOT other_file AND path IN_LIST sources AND NOT name STREQUAL open_file)
    set(other_file "${name}")
  endif()
endforeach()
close_error()

if(NOT clashes)
  message(FATAL_ERROR "${FOLDER}: its files do not compile together:\n${output}")
endif()
list(LENGTH clashes clash_count)
list(JOIN clashes "\n  " listed)
message(FATAL_ERROR "${FOLDER}: ${clash_count} clash(es) between files compiled together; a name private "
  "to a file must be unique within its folder, and a value that several share belongs in a shared header:\n"
  "  ${listed}")
