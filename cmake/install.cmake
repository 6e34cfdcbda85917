# Installation: the header(s), the library (with its soname, or TALVEX.DLL with its import
# library and module-definition file), a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS talvex EXPORT talvexTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
file(GLOB TALVEX_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/*.h ${PROJECT_SOURCE_DIR}/include/*.hpp)
install(FILES ${TALVEX_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${TALVEX_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
# The tool, the data compiler, their manual pages and completion: tools/talvex/tool.cmake.
# The examples, as sources to build against the installation, and the licence.
file(GLOB TALVEX_EXAMPLE_FILES ${PROJECT_SOURCE_DIR}/examples/*.c ${PROJECT_SOURCE_DIR}/examples/*.cpp
     ${PROJECT_SOURCE_DIR}/examples/*.expected)
install(FILES ${TALVEX_EXAMPLE_FILES} ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(TALVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/talvex)
install(EXPORT talvexTargets NAMESPACE talvex:: DESTINATION ${TALVEX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/talvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/talvexConfig.cmake INSTALL_DESTINATION ${TALVEX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/talvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/talvexConfig.cmake ${PROJECT_BINARY_DIR}/talvexConfigVersion.cmake
  DESTINATION ${TALVEX_CMAKE_DIR})

if(WIN32)
  set(TALVEX_PC_LIBS "-lTALVEX")
else()
  set(TALVEX_PC_LIBS "-ltalvex")
endif()
# The prefix is found from the .pc file's own place, so that a relocated installation works.
file(RELATIVE_PATH TALVEX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/talvex.pc.in ${PROJECT_BINARY_DIR}/talvex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/talvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
