# The debugger's symbol lookups and line-stop decision (native tree only; scripts/bench-debugger
# runs it). It links the plain libraries, built without sanitizers, so the figures are real.
if(NOT WIN32)
    add_executable(bench_debugger ${CMAKE_CURRENT_SOURCE_DIR}/bench_debugger.cpp)
    target_link_libraries(bench_debugger PRIVATE qxdebug_core qxd_writer benchmark::benchmark)
    target_include_directories(bench_debugger PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()

# The debugger's own debug runs under Wine (win32 tree; scripts/bench-debug-run runs it).
if(WIN32)
    add_executable(bench_debug_run ${CMAKE_CURRENT_LIST_DIR}/bench_debug_run_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(bench_debug_run PRIVATE qxdebug_win)
    set_target_properties(bench_debug_run PROPERTIES OUTPUT_NAME BENCH_DEBUG_RUN SUFFIX .EXE)
endif()

# Full speed between stops: Run, Step Over and Step Out beside the program on its own (win32
# tree; scripts/bench-debug-run runs it).
if(WIN32)
    add_executable(bench_full_speed ${CMAKE_CURRENT_LIST_DIR}/bench_full_speed_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(bench_full_speed PRIVATE qxdebug_win)
    set_target_properties(bench_full_speed PROPERTIES OUTPUT_NAME BENCH_FULL_SPEED SUFFIX .EXE)
endif()

# A full watch list under Wine: its refresh at a stop and Animate with it (scripts/bench-debug-run).
if(WIN32)
    add_executable(bench_watch_refresh ${CMAKE_CURRENT_LIST_DIR}/bench_watch_refresh_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(bench_watch_refresh PRIVATE qxdebug_win)
    set_target_properties(bench_watch_refresh PROPERTIES OUTPUT_NAME BENCH_WATCH_REFRESH SUFFIX .EXE)
endif()

# The cost of silencing and restoring the line stops of a 65,520-line program (win32 tree;
# scripts/bench-debug-run runs it).
if(WIN32)
    add_executable(bench_arming ${CMAKE_CURRENT_LIST_DIR}/bench_arming_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(bench_arming PRIVATE qxdebug_win)
    set_target_properties(bench_arming PROPERTIES OUTPUT_NAME BENCH_ARMING SUFFIX .EXE)
endif()
