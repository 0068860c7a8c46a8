# The folder-unit check against tiny folders: files that keep their private names apart pass, and each
# kind of clash fails naming exactly the two files that clash, never a bystander.
#
#   cmake -DCHECKER=<CheckFolderUnit.cmake> -DCOMPILER=<c++> -DWORK_DIR=<scratch folder> -P CheckFolderUnitTest.cmake

cmake_minimum_required(VERSION 3.25)

# What every folder holds: a file that names nothing that another file names.
set(bystander "Bystander.cpp|namespace { const int kOwn = 7% } int own() { return kOwn% }")

# name | files (path|text, separated by "^"; "%" stands for ";") | what the check must say, empty when
# it passes
set(rows
  "names kept apart|Grey.cpp|namespace { const int kShade = 1% } int grey() { return kShade% }^Green.cpp|namespace { const int kTint = 2% } int green() { return kTint% }|"
  "one constant in two anonymous namespaces|Grey.cpp|namespace { const int kShade = 1% } int grey() { return kShade% }^Green.cpp|namespace { const int kShade = 2% } int green() { return kShade% }|Green.cpp and Grey.cpp clash: redefinition of"
  "one file-static function twice|Alpha.cpp|static int twice(int v) { return 2 * v% } int alpha() { return twice(1)% }^Omega.cpp|static int twice(int v) { return v + v% } int omega() { return twice(2)% }|Alpha.cpp and Omega.cpp clash: redefinition of"
  "a helper overloaded apart makes a call ambiguous|Board.cpp|namespace { int font(int size) { return size% } } int board() { return font(12)% }^Cell.cpp|namespace { int font(int size, bool bold = false) { return bold ? -size : size% } } int cell() { return font(13)% }|Board.cpp and Cell.cpp clash: call of overloaded")

set(failed "")
set(number 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(LENGTH fields field_count)
  math(EXPR last "${field_count} - 1")
  list(GET fields ${last} expected)
  # The files sit between the name and the expectation; "^" separates one file from the next.
  math(EXPR file_field_count "${last} - 1")
  list(SUBLIST fields 1 ${file_field_count} file_fields)
  list(JOIN file_fields "|" file_text)
  string(REPLACE "^" ";" files "${file_text}")
  list(APPEND files "${bystander}")

  math(EXPR number "${number} + 1")
  set(folder "${WORK_DIR}/${number}")
  file(REMOVE_RECURSE "${folder}")
  set(paths "")
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 text)
    string(REPLACE "%" ";" text "${text}")
    file(WRITE "${folder}/src/${path}" "${text}\n")
    list(APPEND paths "${folder}/src/${path}")
  endforeach()
  list(SORT paths)
  list(JOIN paths "\n" listed)
  file(WRITE "${folder}/sources" "${listed}\n")

  execute_process(COMMAND "${CMAKE_COMMAND}" -DCOMPILER=${COMPILER} -DSOURCES=${folder}/sources
    -DFOLDER=src/planted -DWORK_DIR=${folder} -P "${CHECKER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  if(NOT expected)
    if(NOT result EQUAL 0)
      list(APPEND failed "${name}: refused a folder whose names are apart: ${output}")
    endif()
    continue()
  endif()
  string(FIND "${output}" "${expected}" at)
  string(FIND "${output}" "Bystander.cpp" bystander_at)
  if(result EQUAL 0 OR at LESS 0)
    list(APPEND failed "${name}: exit ${result}, expected \"${expected}\", said: ${output}")
  elseif(NOT bystander_at LESS 0)
    list(APPEND failed "${name}: named a file outside the clash: ${output}")
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n  " listed)
  message(FATAL_ERROR "the folder-unit check failed its fixtures:\n  ${listed}")
endif()
message(STATUS "the folder-unit check passed its ${number} fixtures")
