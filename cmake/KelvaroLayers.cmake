# One object library per layer of src/, in the order of KELVARO_LAYERS (bottom first). A layer is
# compiled against a folder of its own under the build tree that holds links to its own source folders
# and to those of the layers below it, and to nothing else: `#include "app/MainBoard.h"` from a file of
# the core layer is then a missing file, not a silent dependency.
#
# The first layer makes the library's precompiled header and the others reuse it, so every layer must
# compile with the same flags.

set(KELVARO_LIBRARY_PCH
  <QByteArray> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QVariant>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QUrl>
  <QColor> <QImage> <QPainter> <QPixmap> <QWidget> <QLabel> <QLineEdit> <QMouseEvent>)

set(KELVARO_VISIBLE_FOLDERS "")
set(KELVARO_PCH_OWNER "")
foreach(layer ${KELVARO_LAYERS})
  set(layer_root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${layer_root})
  set(layer_sources "")
  foreach(folder ${KELVARO_LAYER_${layer}})
    list(APPEND KELVARO_VISIBLE_FOLDERS ${folder})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/src/${folder}/*.ui)
    list(APPEND layer_sources ${folder_sources})
  endforeach()
  # Links to the folders this layer may see; a folder that does not exist yet is linked all the same.
  foreach(folder ${KELVARO_VISIBLE_FOLDERS})
    if(NOT IS_SYMLINK ${layer_root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${layer_root}/${folder} SYMBOLIC)
    endif()
  endforeach()

  add_library(kelvaro_${layer} OBJECT ${layer_sources})
  target_include_directories(kelvaro_${layer} PRIVATE ${layer_root})
  target_link_libraries(kelvaro_${layer} PRIVATE kelvaro_deps)
  target_compile_options(kelvaro_${layer} PRIVATE -Wall -Wextra)
  if(NOT KELVARO_PCH_OWNER)
    target_precompile_headers(kelvaro_${layer} PRIVATE ${KELVARO_LIBRARY_PCH})
    set(KELVARO_PCH_OWNER kelvaro_${layer})
  else()
    target_precompile_headers(kelvaro_${layer} REUSE_FROM ${KELVARO_PCH_OWNER})
  endif()
endforeach()
