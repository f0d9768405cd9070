# Tests of the stand-in console compiler: its portable core natively (and under Wine), and in
# the win32 tree real programs compiled by QXCON.EXE and run, plainly and under a debug loop.
file(GLOB compiler_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../unit/compiler/*.cpp)
if(compiler_tests)
    qx_add_unit_test(test_compiler SOURCES ${compiler_tests} LIBS qxcon_core qxdebug_core)
    target_include_directories(test_compiler PRIVATE ${PROJECT_SOURCE_DIR}/tools/qxcon)
endif()
