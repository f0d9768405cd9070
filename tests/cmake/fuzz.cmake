# The fuzz targets. In the native tree each one replays its starting inputs as a ctest test;
# in a tree configured with clang and QX_FUZZ=ON (what scripts/fuzz-* do) each one is a libFuzzer
# program over the same sources.
if(WIN32)
    return()
endif()

set(qx_fuzz_dir ${CMAKE_CURRENT_LIST_DIR}/../fuzz)

# qx_fuzz_target(NAME SOURCES... LIBS libs...)
function(qx_fuzz_target name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    qx_test_libraries(libs ${F_LIBS})
    if(QX_FUZZ)
        add_executable(${name} ${F_SOURCES})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(${name} ${F_SOURCES} ${qx_fuzz_dir}/replay_main.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${libs})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endfunction()

# The .RES reader and the image writer behind it, from the resource-compiler fixtures.
qx_fuzz_target(fuzz_res_reader SOURCES ${qx_fuzz_dir}/fuzz_res_reader.cpp LIBS qxres_core)
add_dependencies(fuzz_res_reader qx_fixtures)
add_test(NAME fuzz_res_reader_replays_fixtures COMMAND fuzz_res_reader ${fixture_outputs})

# The symbol file loader, its lookups, the stop decisions and the dump, from writer-made files.
add_executable(make_qxd_inputs ${qx_fuzz_dir}/make_qxd_inputs.cpp)
target_link_libraries(make_qxd_inputs PRIVATE qxd_writer)
target_include_directories(make_qxd_inputs PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit/debugger)
set(qxd_input_dir ${CMAKE_BINARY_DIR}/fuzz-qxd-inputs)
set(qxd_inputs ${qxd_input_dir}/program.qxd ${qxd_input_dir}/long.qxd ${qxd_input_dir}/looping.qxd
              ${qxd_input_dir}/truncated.qxd)
add_custom_command(OUTPUT ${qxd_inputs}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${qxd_input_dir}
                   COMMAND make_qxd_inputs ${qxd_input_dir}
                   DEPENDS make_qxd_inputs
                   COMMENT "Writing the symbol reader's starting fuzz inputs")
add_custom_target(qxd_fuzz_inputs ALL DEPENDS ${qxd_inputs})
qx_fuzz_target(fuzz_qxd_reader SOURCES ${qx_fuzz_dir}/fuzz_qxd_reader.cpp LIBS qxd_dump)
add_dependencies(fuzz_qxd_reader qxd_fuzz_inputs)
add_test(NAME fuzz_qxd_reader_replays_inputs COMMAND fuzz_qxd_reader ${qxd_inputs})

# The evaluator's parser and lookups over damaged symbol files and damaged program memory.
qx_fuzz_target(fuzz_evaluator SOURCES ${qx_fuzz_dir}/fuzz_evaluator.cpp LIBS qxdebug_core qxd_writer)
file(GLOB eval_inputs CONFIGURE_DEPENDS ${qx_fuzz_dir}/eval_inputs/*)
add_test(NAME fuzz_evaluator_replays_inputs COMMAND fuzz_evaluator ${eval_inputs})
