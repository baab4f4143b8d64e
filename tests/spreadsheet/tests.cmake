# The .xlsx fixtures are zipped in the tests with minizip's writer, which also needs zlib's checksum.
if(TARGET test_spreadsheet_OoxmlReaderTest)
    find_package(ZLIB REQUIRED)
    target_link_libraries(test_spreadsheet_OoxmlReaderTest PRIVATE ZLIB::ZLIB)
endif()
