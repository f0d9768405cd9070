# Speed of Replace All (native tree): the edit control's Replace All over a 65,520-line text
# against the same replacements made with std::string::find and replace. scripts/bench-search
# runs it and prints the ratio.
if(NOT WIN32)
    add_executable(bench_search_replace ${CMAKE_CURRENT_LIST_DIR}/bench_search_replace.cpp)
    target_link_libraries(bench_search_replace PRIVATE qxedit_core benchmark::benchmark)
endif()
