# Cross build for 32-bit Windows with the MinGW-w64 i686 tool chain (POSIX threads model);
# programs built for the tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVEX_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
find_program(TALVEX_WINE NAMES wine wine32 wine-stable)
if(TALVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVEX_WINE})
endif()
