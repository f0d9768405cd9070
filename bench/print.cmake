# Speed of printing. Natively: laying out a 65,520-line source into pages. Under Wine
# (scripts/bench-print runs both): a whole 1,000-line job to the PDF printer queue.
if(NOT WIN32)
    add_executable(bench_print_layout ${CMAKE_CURRENT_LIST_DIR}/bench_print_layout.cpp)
    target_link_libraries(bench_print_layout PRIVATE qxprint_core)
endif()
