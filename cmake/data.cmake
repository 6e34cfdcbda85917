# The bundled linguistic data: the text sources of data/ (boot.txt and sorts/*.txt) compiled by
# lxdatac, the data compiler of tools/lxdatac, into the boot file LX1BOOT.D and the sort files
# lx<id>.d under TALVEX_DATA_DIR. The tests find the data there; `cmake --install` puts it in
# share/talvex.
set(TALVEX_DATA_DIR ${PROJECT_BINARY_DIR}/data)
file(GLOB TALVEX_DATAC_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/lxdatac/*.cpp)
# The compiler without its command line, for the generator and the tests.
set(TALVEX_DATAC_LIBRARY_SOURCES ${TALVEX_DATAC_SOURCES})
list(FILTER TALVEX_DATAC_LIBRARY_SOURCES EXCLUDE REGEX "/main\\.cpp$")
file(GLOB TALVEX_DATA_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/boot.txt
     ${PROJECT_SOURCE_DIR}/data/sorts/*.txt)

# Without the tools the compiler is still needed for the data.
if(NOT TALVEX_BUILD_TOOLS)
  add_executable(lxdatac ${TALVEX_DATAC_SOURCES})
  target_link_libraries(lxdatac PRIVATE talvex_core)
  target_link_options(lxdatac PRIVATE ${TALVEX_EXE_LINK_OPTIONS})
endif()

# In a cross build the compiler runs under CMAKE_CROSSCOMPILING_EMULATOR (Wine), which CMake puts
# in front of a command that names an executable target.
add_custom_command(
  OUTPUT ${TALVEX_DATA_DIR}/LX1BOOT.D
  COMMAND lxdatac build -o ${TALVEX_DATA_DIR} ${PROJECT_SOURCE_DIR}/data
  DEPENDS lxdatac ${TALVEX_DATA_SOURCES}
  COMMENT "Compiling the linguistic data into ${TALVEX_DATA_DIR}"
  VERBATIM)
add_custom_target(talvex_data ALL DEPENDS ${TALVEX_DATA_DIR}/LX1BOOT.D)

install(DIRECTORY ${TALVEX_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/talvex)

# The generator of the text sources from ICU's CLDR collation, run by hand when the data is
# regenerated (`cmake --build BUILD --target talvex_regen_data`); its output is committed.
if(NOT WIN32)
  add_executable(lxcldr EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/lxcldr/lxcldr.cc ${TALVEX_DATAC_LIBRARY_SOURCES})
  target_link_libraries(lxcldr PRIVATE talvex_core)
  add_custom_target(talvex_regen_data
    COMMAND lxcldr ${PROJECT_SOURCE_DIR}/data
    COMMENT "Regenerating data/ from ICU's CLDR collation"
    VERBATIM)
endif()
