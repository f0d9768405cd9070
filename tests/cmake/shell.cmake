# Tests of the shell.

# File names, recent files and the save steps: one program from every tests/unit/shell/*.cpp.
file(GLOB shell_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/shell/*.cpp)
if(shell_tests)
    qx_add_unit_test(test_shell SOURCES ${shell_tests} LIBS qxshell_core)
endif()
