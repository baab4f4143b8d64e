# Fuzz smoke run of the OFX reader, about a minute (most of it the first build): tests/fuzz/run-fuzz.sh builds
# tests/formats/OFXReaderFuzz.cpp with the reader's sources using clang++ -fsanitize=fuzzer,address,undefined in
# BUILD/fuzz/ofxreader and fuzzes TOFXParser::ParseStrings for 15 s from the seeds in
# tests/data/ofxreader/fuzz-seeds. Alone: ctest --test-dir BUILD -R fuzz_formats_ofxreader --output-on-failure.
# Longer, by hand: the same command line with --seconds 600. A failing input stays in BUILD/fuzz/ofxreader.
find_program(QUORLIN_CLANGXX clang++)
if(QUORLIN_CLANGXX AND EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh)
    # whole folders, so a new module never leaves the fuzz build short of a symbol
    file(GLOB ofxreader_sources RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/formats/*.cpp ${PROJECT_SOURCE_DIR}/model/*.cpp ${PROJECT_SOURCE_DIR}/runtime/*.cpp)
    set(ofxreader_source_args)
    foreach(s IN LISTS ofxreader_sources)
        list(APPEND ofxreader_source_args --source ${s})
    endforeach()
    add_test(NAME fuzz_formats_ofxreader
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh
            --name ofxreader --work ${CMAKE_BINARY_DIR}/fuzz/ofxreader
            --target tests/formats/OFXReaderFuzz.cpp ${ofxreader_source_args}
            --include . --include formats --pkg Qt6Core
            --seeds tests/data/ofxreader/fuzz-seeds --seconds 15 --jobs 6)
    set_tests_properties(fuzz_formats_ofxreader PROPERTIES TIMEOUT 300
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0")
endif()

# Fuzz smoke run of the delimited road, about a minute: tests/fuzz/run-fuzz.sh builds tests/formats/CSVRoadFuzz.cpp
# with the engine's sources in BUILD/fuzz/csvroad and fuzzes decoding, line repair, layout detection, row scanning
# and OFX writing for 30 s from the statements in tests/data/statements. An input slower than 5 s fails the run.
# Alone: ctest --test-dir BUILD -R fuzz_formats_csvroad --output-on-failure. Longer, by hand: the same command line
# with --seconds 600. A failing input stays in BUILD/fuzz/csvroad.
if(QUORLIN_CLANGXX AND EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh)
    add_test(NAME fuzz_formats_csvroad
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzz.sh
            --name csvroad --work ${CMAKE_BINARY_DIR}/fuzz/csvroad
            --target tests/formats/CSVRoadFuzz.cpp ${ofxreader_source_args}
            --source tests/support/OfxDocument.cpp
            --include . --include formats --include tests/support --pkg Qt6Core
            --seeds tests/data/statements --seconds 30 --timeout 5 --jobs 6)
    # the build of the whole engine with clang takes most of it when the other fuzz builds run beside it
    set_tests_properties(fuzz_formats_csvroad PROPERTIES TIMEOUT 600
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0")
endif()
