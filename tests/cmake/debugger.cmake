# Tests of the debugger: one program from every tests/unit/debugger/*.cpp.
file(GLOB debugger_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/debugger/*.cpp)
if(debugger_tests)
    qx_add_unit_test(test_debugger SOURCES ${debugger_tests} LIBS qxdebug_core qxd_writer qxd_dump)
endif()

# The symbol reader's fuzz target: replays its starting inputs here; scripts/fuzz-qxd runs it under
# libFuzzer.
if(NOT WIN32)
    add_executable(make_qxd_inputs fuzz/make_qxd_inputs.cpp)
    target_link_libraries(make_qxd_inputs PRIVATE qxd_writer)
    target_include_directories(make_qxd_inputs PRIVATE unit/debugger)
    set(qxd_input_dir ${CMAKE_BINARY_DIR}/fuzz-qxd-inputs)
    set(qxd_inputs ${qxd_input_dir}/program.qxd ${qxd_input_dir}/long.qxd ${qxd_input_dir}/looping.qxd
                  ${qxd_input_dir}/truncated.qxd)
    add_custom_command(OUTPUT ${qxd_inputs}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${qxd_input_dir}
                       COMMAND make_qxd_inputs ${qxd_input_dir}
                       DEPENDS make_qxd_inputs
                       COMMENT "Writing the symbol reader's starting fuzz inputs")
    add_custom_target(qxd_fuzz_inputs ALL DEPENDS ${qxd_inputs})

    qx_test_library(qxd_fuzz_lib qxd_dump)
    add_executable(fuzz_qxd_reader fuzz/fuzz_qxd_reader.cpp fuzz/replay_main.cpp)
    target_link_libraries(fuzz_qxd_reader PRIVATE ${qxd_fuzz_lib})
    add_dependencies(fuzz_qxd_reader qxd_fuzz_inputs)
    add_test(NAME fuzz_qxd_reader_replays_inputs COMMAND fuzz_qxd_reader ${qxd_inputs})
endif()

# The debugged program's memory through a real process, under Wine.
if(WIN32)
    qx_add_unit_test(test_debug_target SOURCES wine/test_debug_target.cpp LIBS qxdebug_win)
endif()

# The evaluator's fuzz target: replays its inputs here; scripts/fuzz-evaluator runs it under
# libFuzzer.
if(NOT WIN32)
    qx_test_library(eval_core qxdebug_core)
    qx_test_library(eval_writer qxd_writer)
    add_executable(fuzz_evaluator fuzz/fuzz_evaluator.cpp fuzz/replay_main.cpp)
    target_link_libraries(fuzz_evaluator PRIVATE ${eval_core} ${eval_writer})
    target_include_directories(fuzz_evaluator PRIVATE support)
    file(GLOB eval_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/eval_inputs/*)
    add_test(NAME fuzz_evaluator_replays_inputs COMMAND fuzz_evaluator ${eval_inputs})
endif()

# Real debug runs in the debugger window, of programs the stand-in compiler builds with /D.
if(WIN32)
    qx_add_unit_test(test_debugger_run WINDOWS SOURCES wine/test_debugger_run.cpp ${QX_IDE_RESOURCES}
                     LIBS qxdebug_win)
    target_compile_definitions(test_debugger_run PRIVATE QX_QXCON_PATH="Z:$<TARGET_FILE:qxcon>")
    target_include_directories(test_debugger_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine/compiler)
    add_dependencies(test_debugger_run qxcon qxrt)
endif()

# End to end: a debug session in QXIDE.EXE driven with xdotool; the screenshot stays in the tree.
if(WIN32)
    add_test(NAME e2e_debugger_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/debugger_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix
                     ${CMAKE_BINARY_DIR}/debugger-at-a-breakpoint.png)
    set_tests_properties(e2e_debugger_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()
