# Tests of the debugger: one program from every tests/unit/debugger/*.cpp.
file(GLOB debugger_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/debugger/*.cpp)
if(debugger_tests)
    qx_add_unit_test(test_debugger SOURCES ${debugger_tests} LIBS qxdebug_core qxd_writer qxd_dump)
endif()
