# The stand-in compiler's speed: the debug loop's line stops per second under Wine (win32 tree);
# scripts/bench-compiler also times compiling a 10,000-line program in both trees.
if(WIN32)
    add_executable(bench_line_stops ${CMAKE_CURRENT_LIST_DIR}/bench_line_stops_win.cpp)
    set_target_properties(bench_line_stops PROPERTIES OUTPUT_NAME BENCH_LINE_STOPS SUFFIX .EXE)
endif()
