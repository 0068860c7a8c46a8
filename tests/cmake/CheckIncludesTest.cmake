# The include checker against tiny trees: a clean tree passes, and each kind of include that goes around
# the layers, added to it alone, fails with its own fault.
#
#   cmake -DCHECKER=<CheckIncludes.cmake> -DWORK_DIR=<scratch folder> -P CheckIncludesTest.cmake

cmake_minimum_required(VERSION 3.25)

set(layers "platform,core,widgets,media,data,views,app")

# What every tree holds: a file of each kind that the checker lets through.
set(clean_files
  "src/core/Session.h|#include \"platform/Record.h\""
  "src/views/account/LoginBoard.cpp|#include \"views/account/LoginBoard.h\"\n#include \"ui_LoginBoard.h\"\n#include <QWidget>"
  "src/views/messages/StudentHomePageBoard.cpp|#include \"views/social/ClassNoteCell.h\""
  "src/views/account/RankingCell.ui|<header>platform/ListView.h</header>"
  "src/app/AppScenes.cpp|#include \"views/account/LoginBoard.h\"\n#include \"data/messages/MessageRequest.h\""
  "tests/app/tst_appscenes.cpp|#include \"app/AppScenes.h\"")

# name | the one file added | what the checker must say
set(rows
  "clean|||includes follow the layers"
  "relative, up a folder|src/core/Clock.cpp|#include \"../app/AppWindow.h\"|relative include \"../app/AppWindow.h\""
  "relative, through a layer folder|src/views/account/X.cpp|#include \"views/../app/AppWindow.h\"|relative include"
  "relative, in a test|tests/core/tst_clock.cpp|#  include \"./ClockBench.h\"|relative include \"./ClockBench.h\""
  "upward, from a header only the shell includes|src/core/SceneNames.h|#include \"app/MainBoard.h\"|upward include \"app/MainBoard.h\" (core is below app)"
  "upward, between the store and the screens|src/data/messages/MessageRequest.cpp|#include \"widgets/Banner.h\"\n#include \"views/messages/ChatBoard.h\"|upward include \"views/messages/ChatBoard.h\""
  "upward, by angle brackets|src/media/voice/Voice.cpp|#include <data/messages/ChatDB.h>|upward include \"data/messages/ChatDB.h\""
  "upward, in a form|src/widgets/Cell.ui|<header>views/social/VoiceView.h</header>|upward include \"views/social/VoiceView.h\""
  "feature into feature|src/views/social/NotesBoard.cpp|#include \"views/messages/ChatBoard.h\"|feature include \"views/messages/ChatBoard.h\" (views/social into views/messages)"
  "the allowed way, the other way round|src/views/social/ClassNoteCell.cpp|#include \"views/messages/StudentHomePageBoard.h\"|feature include")

set(failed "")
set(number 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  math(EXPR number "${number} + 1")
  set(tree "${WORK_DIR}/${number}")
  file(REMOVE_RECURSE "${tree}")
  list(GET fields 1 added_path)
  list(GET fields 2 added_text)
  list(GET fields 3 expected)
  set(files ${clean_files})
  if(added_path)
    list(APPEND files "${added_path}|${added_text}")
  endif()
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 text)
    file(WRITE "${tree}/${path}" "${text}\n")
  endforeach()

  execute_process(COMMAND "${CMAKE_COMMAND}" -DKELVARO_ROOT=${tree} -DKELVARO_INCLUDE_LAYERS=${layers}
    -P "${CHECKER}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(should_pass TRUE)
  if(added_path)
    set(should_pass FALSE)
  endif()
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0 OR (should_pass AND NOT result EQUAL 0) OR (NOT should_pass AND result EQUAL 0))
    list(APPEND failed "${name}: exit ${result}, expected \"${expected}\", said: ${output}")
  elseif(NOT should_pass)
    # The fault is the added file's alone: the clean files are never named.
    string(FIND "${output}" " 1 include(s) " alone)
    if(alone LESS 0)
      list(APPEND failed "${name}: more than the added file was refused: ${output}")
    endif()
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n  " listed)
  message(FATAL_ERROR "the include checker failed its fixtures:\n  ${listed}")
endif()
message(STATUS "the include checker passed its ${number} fixtures")
