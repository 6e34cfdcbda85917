# The installation of a Windows build: installs into a temporary prefix, moved elsewhere after
# (an installation must work wherever it is put), checks the layout (TALVEX.DLL and the tool in
# bin, the import library and the module-definition file in lib, the data in share/talvex), then
# runs the installed tool, and the examples built against the installed CMake package, under the
# emulator with KDN_NLS unset, so that the library finds the data installed beside it.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, TOOLCHAIN (the build's tool chain file), EMULATOR
# (a list: the launcher and its arguments).
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(emulator ${EMULATOR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  # The C runtime writes a line end as CR LF.
  string(REPLACE "\r" "" out "${out}")
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staging)
file(RENAME ${WORK_DIR}/staging ${WORK_DIR}/prefix)
set(prefix ${WORK_DIR}/prefix)
foreach(item bin/TALVEX.DLL bin/talvex.exe lib/TALVEX.lib lib/talvex.def include/talvex.h include/talvex.hpp
             lib/cmake/talvex/talvexConfig.cmake lib/cmake/talvex/talvexConfigVersion.cmake
             lib/pkgconfig/talvex.pc share/talvex/LX1BOOT.D)
  if(NOT EXISTS ${prefix}/${item})
    message(FATAL_ERROR "not installed: ${item}")
  endif()
endforeach()

unset(ENV{KDN_NLS})
unset(ENV{NLS_SORT})

# The installed tool lists every sort of the bundled boot file, by name and id.
run(${emulator} ${prefix}/bin/talvex.exe sorts)
set(listed "${run_output}")
file(STRINGS ${SOURCE_DIR}/data/boot.txt sorts REGEX "^sort ")
if(NOT sorts)
  message(FATAL_ERROR "data/boot.txt lists no sort")
endif()
foreach(line IN LISTS sorts)
  string(REGEX MATCH "^sort ([A-Z0-9_]+) ([0-9a-f]+)" m "${line}")
  if(NOT listed MATCHES "\n${CMAKE_MATCH_1} +0x${CMAKE_MATCH_2} ")
    message(FATAL_ERROR "the installed tool does not list sort ${CMAKE_MATCH_1} 0x${CMAKE_MATCH_2}:\n${listed}")
  endif()
endforeach()

# The examples, built with the same tool chain against the installed package, find TALVEX.DLL
# through WINEPATH (the prefix's bin, as Wine names it).
# The tool chain file confines package searches to the target system's root, so the package is
# named by its directory.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${WORK_DIR}/cmake-build -Dtalvex_DIR=${prefix}/lib/cmake/talvex
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
string(REPLACE "/" "\\" wine_bin "Z:${prefix}/bin")
set(ENV{WINEPATH} "${wine_bin}")
file(GLOB expected_files ${SOURCE_DIR}/examples/*.expected)
foreach(expected IN LISTS expected_files)
  get_filename_component(name ${expected} NAME_WE)
  run(${emulator} ${WORK_DIR}/cmake-build/${name}.exe)
  file(READ ${expected} want)
  if(NOT run_output STREQUAL want)
    message(FATAL_ERROR "${name} printed:\n${run_output}\nexpected:\n${want}")
  endif()
endforeach()
message(STATUS "install test passed")
