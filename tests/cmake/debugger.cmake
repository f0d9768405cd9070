# Tests of the debugger: one program from every tests/unit/debugger/*.cpp.
file(GLOB debugger_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/debugger/*.cpp)
if(debugger_tests)
    qx_add_unit_test(test_debugger SOURCES ${debugger_tests} LIBS qxdebug_core qxd_writer qxd_dump)
endif()

# The debugged program's memory through a real process, under Wine.
if(WIN32)
    qx_add_unit_test(test_debug_target SOURCES wine/test_debug_target.cpp LIBS qxdebug_win)
endif()

# Real debug runs in the debugger window, of programs the stand-in compiler builds with /D.
if(WIN32)
    qx_add_unit_test(test_debugger_run WINDOWS SOURCES wine/test_debugger_run.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxbuild_win qxshell_win)
    target_compile_definitions(test_debugger_run PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_run qxcon qxrt)
    # The debugger window itself: its Goto Line dialog, the code pane's menu, the keyboard focus,
    # and programs that end at once or hold no line of code.
    qx_add_unit_test(test_debugger_window WINDOWS SOURCES wine/test_debugger_window.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxbuild_win qxshell_win)
    target_compile_definitions(test_debugger_window PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_window PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_window qxcon qxrt)
    # It asks where the keyboard is, which another test's windows must not take meanwhile.
    set_tests_properties(test_debugger_window PROPERTIES RUN_SERIAL TRUE)
endif()

# The line stops the debugger silences and restores in a real debugged program.
if(WIN32)
    qx_add_unit_test(test_debugger_arming WINDOWS SOURCES wine/test_debugger_arming.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxbuild_win qxshell_win)
    target_compile_definitions(test_debugger_arming PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_arming PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_arming qxcon qxrt)
endif()

# The same stops whether every line of the program is live or only those the run mode needs.
if(WIN32)
    qx_add_unit_test(test_debugger_samestops WINDOWS SOURCES wine/test_debugger_samestops.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxbuild_win qxshell_win)
    target_compile_definitions(test_debugger_samestops PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_samestops PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_samestops qxcon qxrt)
endif()

# End to end: a debug session in QXIDE.EXE driven with xdotool; the screenshot stays in the tree.
if(WIN32)
    add_test(NAME e2e_debugger_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/debugger_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/debugger-at-a-breakpoint.png)
    set_tests_properties(e2e_debugger_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()

# The watch pane, the register view, Console on top and leaving the debugger, in real debug runs.
if(WIN32)
    qx_add_unit_test(test_debugger_watch WINDOWS SOURCES wine/test_debugger_watch.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxsettings_win)
    target_compile_definitions(test_debugger_watch PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_watch PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_watch qxcon qxrt)
    # It asks where the keyboard is, which another test's windows must not take meanwhile.
    set_tests_properties(test_debugger_watch PROPERTIES RUN_SERIAL TRUE)
endif()

# The Watch and Evaluate dialogs in real debug runs.
if(WIN32)
    qx_add_unit_test(test_debugger_dialogs WINDOWS SOURCES wine/test_debugger_dialogs.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win qxbuild_win qxshell_win)
    target_compile_definitions(test_debugger_dialogs PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_dialogs PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_dialogs qxcon qxrt)
endif()

# End to end: Evaluate and Modify in QXIDE.EXE let a waiting program go on; the screenshots of
# the debugger window with its watches and of the Evaluate dialog stay in the tree.
if(WIN32)
    add_test(NAME e2e_debugger_evaluate_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/debugger_evaluate_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/debugger-watches.png)
    set_tests_properties(e2e_debugger_evaluate_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()
