# Tests of printing.

# The heading, the range and the page layout: one program from every tests/unit/print/*.cpp.
file(GLOB print_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/print/*.cpp)
if(print_tests)
    qx_add_unit_test(test_print SOURCES ${print_tests} LIBS qxprint_core)
endif()
