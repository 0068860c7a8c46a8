# Reads the includes of the tree and fails on any that goes around the layers:
#   - a relative include ("../app/AppWindow.h", "./X.h", "views/../app/X.h"): a quoted include is looked
#     up in the including file's own folder first, and from there a relative path reaches any folder,
#     whatever the include folders of its layer allow;
#   - an include upward, from a file of src/ to a folder of a later layer: the build refuses one only
#     in a file that its own layer compiles, not in a header that only the layers above include;
#   - an include from one feature folder (src/views/<a>/) into another, unless it is in the short list
#     below: a feature opens another's screen by name, through the scene factory.
#
#   cmake -DKELVARO_ROOT=<tree> -DKELVARO_INCLUDE_LAYERS=<layers> -P CheckIncludes.cmake
#
# KELVARO_INCLUDE_LAYERS: the layers bottom up, separated by ","; the folders of src/ that make one
# layer are joined by "+" (platform,core,widgets,media,data,views,app).

cmake_minimum_required(VERSION 3.25)

# The only includes from one feature into another: a view reused as it is, never a screen, never both
# ways. "<including folder> -> <included header>".
set(KELVARO_FEATURE_INCLUDES
  # A class's detail cell plays the class's voice notes with the notes' own voice view.
  "views/classroom -> views/social/VoiceView.h"
  # A student's home page lists that student's class notes with the notes list's cell and its layout.
  "views/messages -> views/social/ClassNoteCell.h"
  "views/messages -> views/social/ClassNoteLayout.h")

# Folders whose sub-folders are features, each of its own.
set(KELVARO_FEATURE_ROOTS views)
# Where a relative include is refused; src/ alone is held to the layers.
set(KELVARO_INCLUDE_SCAN src tests bench fuzz tools)

if(NOT KELVARO_ROOT OR NOT IS_DIRECTORY "${KELVARO_ROOT}/src")
  message(FATAL_ERROR "CheckIncludes: KELVARO_ROOT must name a tree that holds src/ (got '${KELVARO_ROOT}')")
endif()
if(NOT KELVARO_INCLUDE_LAYERS)
  message(FATAL_ERROR "CheckIncludes: KELVARO_INCLUDE_LAYERS is empty: no layer order to check against")
endif()

string(REPLACE "," ";" layers "${KELVARO_INCLUDE_LAYERS}")
set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE "+" ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
foreach(scanned IN LISTS KELVARO_INCLUDE_SCAN)
  if(NOT IS_DIRECTORY "${KELVARO_ROOT}/${scanned}")
    continue()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${KELVARO_ROOT}/${scanned}/*.cpp" "${KELVARO_ROOT}/${scanned}/*.h" "${KELVARO_ROOT}/${scanned}/*.ui")
  list(SORT files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${KELVARO_ROOT}" "${file}")
    # The file's layer and, in a feature root, its feature: src/<top>/<feature>/...
    set(top "")
    set(feature "")
    if(name MATCHES "^src/([^/]+)/(([^/]+)/)?")
      set(top "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 AND top IN_LIST KELVARO_FEATURE_ROOTS)
        set(feature "${top}/${CMAKE_MATCH_3}")
      endif()
    endif()
    # A form names the header of each custom widget it places; the generated code includes it.
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]|<header[^>]*>")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        set(path "${CMAKE_MATCH_1}")
      elseif(line MATCHES "<header[^>]*>[ \t]*([^< \t]+)[ \t]*</header>")
        set(path "${CMAKE_MATCH_1}")
      else()
        continue()
      endif()
      if("/${path}" MATCHES "/\\.\\.?/")
        list(APPEND faults "${name}: relative include \"${path}\"")
        continue()
      endif()
      if(NOT DEFINED rank_${top} OR NOT path MATCHES "^([^/]+)/")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(DEFINED rank_${target} AND rank_${target} GREATER rank_${top})
        list(APPEND faults "${name}: upward include \"${path}\" (${top} is below ${target})")
        continue()
      endif()
      if(feature AND path MATCHES "^(${top}/[^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL feature
         AND NOT "${feature} -> ${path}" IN_LIST KELVARO_FEATURE_INCLUDES)
        list(APPEND faults "${name}: feature include \"${path}\" (${feature} into ${CMAKE_MATCH_1})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${count} include(s) go around the layers:\n  ${listed}")
endif()
message(STATUS "includes follow the layers")
