# Installs the build into a temporary prefix, moves the prefix elsewhere (an installation must
# work wherever it is put), then builds the examples against it twice, with the CMake package and
# with pkg-config, and runs them with KDN_NLS unset, so that they find the installed data.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, C_COMPILER, CXX_COMPILER.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staging)
file(RENAME ${WORK_DIR}/staging ${WORK_DIR}/prefix)
set(prefix ${WORK_DIR}/prefix)
foreach(item include/talvex.h include/talvex.hpp lib/cmake/talvex/talvexConfig.cmake
             lib/cmake/talvex/talvexConfigVersion.cmake lib/pkgconfig/talvex.pc bin/talvex share/talvex/LX1BOOT.D
             bin/lxdatac share/man/man1/talvex.1 share/man/man1/lxdatac.1 share/bash-completion/completions/talvex
             share/doc/talvex/LICENSE share/doc/talvex/examples/sort_words.c share/doc/talvex/examples/CMakeLists.txt)
  if(NOT EXISTS ${prefix}/${item})
    message(FATAL_ERROR "not installed: ${item}")
  endif()
endforeach()
file(GLOB sonames ${prefix}/lib/libtalvex.so.*)
if(NOT sonames)
  message(FATAL_ERROR "libtalvex.so with its soname is not installed")
endif()

# The examples' expected output lies beside them as <name>.expected.
unset(ENV{KDN_NLS})
unset(ENV{NLS_SORT})
function(check_examples bindir)
  file(GLOB expected_files ${SOURCE_DIR}/examples/*.expected)
  foreach(expected IN LISTS expected_files)
    get_filename_component(name ${expected} NAME_WE)
    run(${bindir}/${name})
    file(READ ${expected} want)
    if(NOT run_output STREQUAL want)
      message(FATAL_ERROR "${name} printed:\n${run_output}\nexpected:\n${want}")
    endif()
  endforeach()
endfunction()

# The installed tool finds the installed data, and the installed compiler builds a sort of one's
# own that the tool then uses.
run(${prefix}/bin/talvex sort --locale de_DE ${SOURCE_DIR}/examples/sort_words.expected)
run(${prefix}/bin/lxdatac dump -o ${WORK_DIR}/own-source ${prefix}/share/talvex)
run(${prefix}/bin/lxdatac build -o ${WORK_DIR}/own-data ${WORK_DIR}/own-source)
set(ENV{KDN_NLS} ${WORK_DIR}/own-data)
run(${prefix}/bin/talvex sorts)
if(NOT run_output MATCHES "GERMAN_DIN")
  message(FATAL_ERROR "the data built by the installed lxdatac does not list its sorts:\n${run_output}")
endif()
unset(ENV{KDN_NLS})

# With the CMake package, from the examples as installed.
run(${CMAKE_COMMAND} -S ${prefix}/share/doc/talvex/examples -B ${WORK_DIR}/cmake-build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
check_examples(${WORK_DIR}/cmake-build)

# With pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${PKG_CONFIG} --cflags talvex)
string(STRIP "${run_output}" cflags)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
run(${PKG_CONFIG} --libs talvex)
string(STRIP "${run_output}" libs)
separate_arguments(libs UNIX_COMMAND "${libs}")
file(MAKE_DIRECTORY ${WORK_DIR}/pkg-build)
file(GLOB c_examples ${SOURCE_DIR}/examples/*.c)
file(GLOB cxx_examples ${SOURCE_DIR}/examples/*.cpp)
foreach(src IN LISTS c_examples cxx_examples)
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(ext ${src} EXT)
  if(ext STREQUAL ".c")
    run(${C_COMPILER} -std=c99 ${cflags} ${src} -o ${WORK_DIR}/pkg-build/${name} ${libs} -Wl,-rpath,${prefix}/lib)
  else()
    run(${CXX_COMPILER} -std=c++20 ${cflags} ${src} -o ${WORK_DIR}/pkg-build/${name} ${libs} -Wl,-rpath,${prefix}/lib)
  endif()
endforeach()
check_examples(${WORK_DIR}/pkg-build)
message(STATUS "install test passed")
