# The talvex tool beyond the program itself: its version, the Windows libraries it needs, and
# what an installation holds besides it (manual pages, bash completion).
target_compile_definitions(talvex_cli PRIVATE TALVEX_VERSION_TEXT="${PROJECT_VERSION}")
if(WIN32)
  # The wide command line, split into arguments.
  target_link_libraries(talvex_cli PRIVATE shell32)
endif()

install(TARGETS talvex_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data compiler, so that a sort of one's own can be built from an installation.
install(TARGETS lxdatac RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page of the tool, made from its chapter of the manual; the data compiler's page is
# written by hand.
set(TALVEX_MAN_PAGE ${PROJECT_BINARY_DIR}/man/talvex.1)
add_custom_command(
  OUTPUT ${TALVEX_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/command-line-tool.md -DOUTPUT=${TALVEX_MAN_PAGE}
          -DNAME=talvex -DSECTION=1 "-DSUMMARY=locales, linguistic sorts, dates, numbers and code pages on the command line"
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/docs/man/md2man.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/command-line-tool.md ${PROJECT_SOURCE_DIR}/docs/man/md2man.cmake
  COMMENT "Making the manual page talvex.1" VERBATIM)
add_custom_target(talvex_man ALL DEPENDS ${TALVEX_MAN_PAGE})
install(FILES ${TALVEX_MAN_PAGE} ${PROJECT_SOURCE_DIR}/docs/man/lxdatac.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/tools/talvex/talvex.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME talvex)
