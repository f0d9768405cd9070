# The resource chain's speed from the IDE under Wine (scripts/bench-resource-chain runs it).
if(WIN32)
    add_executable(bench_resource_chain ${CMAKE_CURRENT_LIST_DIR}/bench_resource_chain_win.cpp ${QX_IDE_RESOURCES})
    target_link_libraries(bench_resource_chain PRIVATE qxshell_win)
    set_target_properties(bench_resource_chain PROPERTIES OUTPUT_NAME BENCH_RESOURCE_CHAIN SUFFIX .EXE)
endif()
