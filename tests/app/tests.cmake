# The platform-utility tests catch opened addresses with a slot of their own.
if(TARGET test_app_UtilsFmTest)
    set_target_properties(test_app_UtilsFmTest PROPERTIES AUTOMOC ON)
endif()
