# Tests of the registry side of the settings, under Wine.
if(WIN32)
    qx_add_unit_test(test_settings_store SOURCES wine/test_settings_store.cpp LIBS qxsettings_win)
endif()
