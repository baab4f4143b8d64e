# The platform-utility tests catch opened addresses with a slot of their own.
if(TARGET test_app_UtilsFmTest)
    set_target_properties(test_app_UtilsFmTest PROPERTIES AUTOMOC ON)
endif()
if(TARGET test_app_MainWindowTest)
    set_target_properties(test_app_MainWindowTest PROPERTIES AUTOMOC ON)
endif()
# Convert catches the saved file opened after a save.
if(TARGET test_app_MainWindowConvertTest)
    set_target_properties(test_app_MainWindowConvertTest PROPERTIES AUTOMOC ON)
endif()
