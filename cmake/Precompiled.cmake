# Headers that most files of a target parse again and again (Qt, OpenCV,
# GoogleTest), parsed once per target: most of a clean build's time is spent
# in them, and `make test` builds everything twice.
option(FRAMEWISE_PCH "Precompile the heavy library headers of each target" ON)

# ccache hashes a precompiled header only when told its time stamps and
# macros are fine to ignore; without this every such file misses the cache.
if(FRAMEWISE_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(framewise_pch_std <algorithm> <array> <cstdint> <cstring> <functional> <memory> <optional>
    <stdexcept> <string> <vector>)
set(framewise_pch_core ${framewise_pch_std} <QByteArray> <QDir> <QFile> <QString> <QStringList>)
set(framewise_pch_gui ${framewise_pch_core} <QImage> <QPainter>)
set(framewise_pch_widgets ${framewise_pch_gui} <QApplication> <QLabel> <QWidget>)
set(framewise_pch_opencv <opencv2/core.hpp> <opencv2/imgproc.hpp>)
set(framewise_pch_gtest <gtest/gtest.h>)

# framewise_precompile(target set...): sets std, core, gui, widgets, opencv, gtest.
function(framewise_precompile target)
  if(NOT FRAMEWISE_PCH)
    return()
  endif()
  set(headers ${framewise_pch_std})
  foreach(set IN LISTS ARGN)
    list(APPEND headers ${framewise_pch_${set}})
  endforeach()
  list(REMOVE_DUPLICATES headers)
  foreach(header IN LISTS headers)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
endfunction()
