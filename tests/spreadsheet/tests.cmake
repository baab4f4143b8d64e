# The .xlsx fixtures are zipped in the tests with minizip's writer, which also needs zlib's checksum.
if(TARGET test_spreadsheet_OoxmlReaderTest)
    find_package(ZLIB REQUIRED)
    target_link_libraries(test_spreadsheet_OoxmlReaderTest PRIVATE ZLIB::ZLIB)
endif()
# The workbook tests write an OLE2 container with libgsf, as an encrypted .xlsx is.
if(TARGET test_spreadsheet_WorkbookTest)
    target_link_libraries(test_spreadsheet_WorkbookTest PRIVATE PkgConfig::QUORLIN_XLS)
endif()
# The BIFF tests write a BIFF5 "Book" in an OLE2 container and zip .xlsx twins of the .xls fixtures.
if(TARGET test_spreadsheet_XlsReaderTest)
    find_package(ZLIB REQUIRED)
    target_link_libraries(test_spreadsheet_XlsReaderTest PRIVATE PkgConfig::QUORLIN_XLS ZLIB::ZLIB)
endif()

