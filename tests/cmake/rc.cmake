# Tests of the stand-in resource compiler: its rules natively (and under Wine), and in the win32
# tree RC.EXE itself against windres run directly.
qx_add_unit_test(test_rc SOURCES ${CMAKE_CURRENT_LIST_DIR}/../unit/rc/test_rc_tool.cpp LIBS qxrc_core)

if(WIN32)
    add_test(NAME rc_stand_in_agrees_with_windres
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/../wine/rc_agree.sh $<TARGET_FILE:qxrc> ${QX_WINDRES}
                     ${CMAKE_CURRENT_LIST_DIR}/../fixtures/res
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# The resource build in the running IDE, with RC.EXE, QXRES.EXE and the command interpreter.
if(WIN32)
    qx_add_unit_test(test_resource_chain_ide WINDOWS SOURCES ${CMAKE_CURRENT_LIST_DIR}/../wine/test_resource_chain.cpp
                     ${QX_IDE_RESOURCES} LIBS qxshell_win)
    target_include_directories(test_resource_chain_ide PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
    target_compile_definitions(test_resource_chain_ide PRIVATE QX_FIXTURE_DIR="${QX_FIXTURE_DIR}")
    add_dependencies(test_resource_chain_ide qxrc qxres args_probe qx_fixtures)
endif()

# End to end: a dialog script and a broken resource script built from QXIDE.EXE with xdotool.
if(WIN32)
    add_test(NAME e2e_resource_scenario
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/../e2e/resource_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
    set_tests_properties(e2e_resource_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()
