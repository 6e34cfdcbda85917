# Cross build for 64-bit Windows with the MinGW-w64 x86_64 tool chain (POSIX threads model);
# programs built for the tests run under 64-bit Wine, in a prefix of their own (see
# CMakePresets.json and scripts/test.sh).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVEX_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# 64-bit programs need a 64-bit Wine prefix, so this build keeps one of its own (made on first
# use) whatever WINEPREFIX says. The wine launcher starts the 64-bit loader for a 64-bit program;
# Debian keeps the loader itself out of PATH, in /usr/lib/wine.
set(TALVEX_WINEPREFIX64 "${CMAKE_SOURCE_DIR}/build/wineprefix64" CACHE PATH "Wine prefix of the 64-bit Windows programs")
find_program(TALVEX_WINE NAMES wine wine64 wine-stable PATHS /usr/lib/wine)
if(TALVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEARCH=win64 WINEPREFIX=${TALVEX_WINEPREFIX64}
      ${TALVEX_WINE})
endif()
