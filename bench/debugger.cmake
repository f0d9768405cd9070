# The debugger's symbol lookups and line-stop decision (native tree only; scripts/bench-debugger
# runs it). It links the plain libraries, built without sanitizers, so the figures are real.
if(NOT WIN32)
    add_executable(bench_debugger ${CMAKE_CURRENT_SOURCE_DIR}/bench_debugger.cpp)
    target_link_libraries(bench_debugger PRIVATE qxdebug_core qxd_writer benchmark::benchmark)
    target_include_directories(bench_debugger PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
