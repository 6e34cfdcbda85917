# The talvex tool beyond the program itself: its version, the Windows libraries it needs, and
# what an installation holds besides it (manual pages, bash completion).
target_compile_definitions(talvex_cli PRIVATE TALVEX_VERSION_TEXT="${PROJECT_VERSION}")
if(WIN32)
  # The wide command line, split into arguments.
  target_link_libraries(talvex_cli PRIVATE shell32)
endif()
