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

# Fuzz smoke run of the OOXML reader, about a minute: tests/fuzz/run-fuzz.sh builds tests/spreadsheet/
# OoxmlReaderFuzz.cpp and the reader's sources with clang++ -fsanitize=fuzzer,address,undefined in
# BUILD/fuzz/ooxml and fuzzes it for 30 s from the seeds in tests/data/spreadsheet/fuzz-seeds (made by
# make_fixtures.py there). Alone: ctest --test-dir BUILD -R fuzz_spreadsheet_ooxml --output-on-failure.
# Longer, by hand: the same command line with --seconds 600. A failing input stays in BUILD/fuzz/ooxml.
find_program(QUORLIN_CLANGXX clang++)
if(QUORLIN_CLANGXX)
    file(GLOB ooxml_runtime_sources RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/*.cpp)
    set(ooxml_runtime_args)
    foreach(s IN LISTS ooxml_runtime_sources)
        list(APPEND ooxml_runtime_args --source ${s})
    endforeach()
    add_test(NAME fuzz_spreadsheet_ooxml
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh
            --name ooxml --work ${CMAKE_BINARY_DIR}/fuzz/ooxml
            --target tests/spreadsheet/OoxmlReaderFuzz.cpp
            --source spreadsheet/OoxmlReader.cpp --source spreadsheet/SheetCells.cpp
            --source spreadsheet/NumberFormat.cpp ${ooxml_runtime_args}
            --include . --include spreadsheet --pkg Qt6Core --pkg minizip --pkg libxml-2.0
            --define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            --seeds tests/data/spreadsheet/fuzz-seeds --seconds 30 --jobs 4)
    set_tests_properties(fuzz_spreadsheet_ooxml PROPERTIES TIMEOUT 300
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0")
endif()

# Fuzz smoke run of the BIFF (.xls) reader, the same way: OLE2 files and bare workbook streams, seeded with the .xls
# fixtures and their streams (both made by make_fixtures.py). Alone: ctest --test-dir BUILD -R fuzz_spreadsheet_biff.
if(QUORLIN_CLANGXX)
    add_test(NAME fuzz_spreadsheet_biff
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh
            --name biff --work ${CMAKE_BINARY_DIR}/fuzz/biff
            --target tests/spreadsheet/XlsReaderFuzz.cpp
            --source spreadsheet/XlsReader.cpp --source spreadsheet/SheetCells.cpp
            --source spreadsheet/NumberFormat.cpp ${ooxml_runtime_args}
            --include . --include spreadsheet --pkg Qt6Core --pkg libgsf-1
            --define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            --seeds tests/data/spreadsheet/xls --seeds tests/data/spreadsheet/biff-seeds --seconds 30 --jobs 4)
    set_tests_properties(fuzz_spreadsheet_biff PROPERTIES TIMEOUT 300
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0")
endif()
