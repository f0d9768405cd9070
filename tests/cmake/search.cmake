# Tests of the search: the rules natively, the dialogs under Wine.

# Find, replace all, goto line and the procedure finder: one program from every
# tests/unit/search/*.cpp.
file(GLOB search_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/search/*.cpp)
if(search_tests)
    qx_add_unit_test(test_search SOURCES ${search_tests} LIBS qxsearch_core)
endif()

# The Find, Replace and Goto Line dialogs as real windows, driven by the messages a user's
# clicks produce, in a window of their own that stands in for the frame.
if(WIN32)
    qx_add_unit_test(test_search_dialogs WINDOWS SOURCES wine/test_search_dialogs.cpp ${QX_IDE_RESOURCES}
                     LIBS qxsearch_win qxedit_win)
endif()

# End to end: find, replace, goto line and the procedure list in QXIDE.EXE, driven with xdotool.
if(WIN32)
    add_test(NAME e2e_search_scenario
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/search_scenario.sh $<TARGET_FILE:qxide>
                     ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
    set_tests_properties(e2e_search_scenario PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
endif()
