# Tests of the stand-in console compiler: its portable core natively (and under Wine), and in
# the win32 tree real programs compiled by QXCON.EXE and run, plainly and under a debug loop.
file(GLOB compiler_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../unit/compiler/*.cpp)
if(compiler_tests)
    qx_add_unit_test(test_compiler SOURCES ${compiler_tests} LIBS qxcon_core qxdebug_core qxres_core)
    add_dependencies(test_compiler qx_fixtures)
    target_include_directories(test_compiler PRIVATE ${PROJECT_SOURCE_DIR}/tools/qxcon)
endif()

# Programs compiled by QXCON.EXE and run under Wine; a debug loop over one of them.
if(WIN32)
    file(GLOB compiler_wine_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../wine/compiler/test_*.cpp)
    qx_add_unit_test(test_compiler_run SOURCES ${compiler_wine_tests} LIBS qxdebug_core qxres_core)
    target_compile_definitions(test_compiler_run PRIVATE
        QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_compiler_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_compiler_run qxcon qxrt qx_fixtures)
endif()
