# Fuzz smoke runs under AddressSanitizer and UndefinedBehaviorSanitizer. The targets are built with clang in a
# project of their own (tests/fuzz/CMakeLists.txt) as a step of this build, so each test's time is all fuzzing, for a
# bounded time from its seeds. Alone: ctest --test-dir BUILD -R fuzz_ --output-on-failure. Longer, by hand: the
# test's command line (ctest -N -V -R NAME shows it) with --seconds 600. A failing input stays in BUILD/fuzz/NAME.
find_program(QUORLIN_CLANGXX clang++)
if(QUORLIN_CLANGXX)
    include(ExternalProject)
    set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz/build)
    ExternalProject_Add(quorlin_fuzz_targets
        SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
        BINARY_DIR ${fuzz_build}
        CMAKE_GENERATOR ${CMAKE_GENERATOR}
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUORLIN_CLANGXX}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON # its own build tool knows what changed in the sources
        USES_TERMINAL_BUILD ON)

    # NAME SECONDS TIMEOUT SEEDS...: TIMEOUT fails an input slower than that many seconds
    function(quorlin_fuzz_test name seconds timeout)
        add_test(NAME fuzz_${name}
            COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run-fuzz.sh
                --binary ${fuzz_build}/${name} --work ${CMAKE_BINARY_DIR}/fuzz/${name}
                --seconds ${seconds} --timeout ${timeout} ${ARGN})
        set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0")
    endfunction()

    # The OFX reader's TOFXParser::ParseStrings.
    quorlin_fuzz_test(ofxreader 15 10 --seeds tests/data/ofxreader/fuzz-seeds)
    # The delimited road: decoding, line repair, layout detection, row scanning and OFX writing. Small statements
    # only, so each input stays quick under the sanitizers.
    quorlin_fuzz_test(csvroad 30 5 --seeds tests/data/statements --seed-max-bytes 4096)
    # The OOXML reader, from the seeds that tests/data/spreadsheet/make_fixtures.py makes.
    quorlin_fuzz_test(ooxml 30 10 --seeds tests/data/spreadsheet/fuzz-seeds)
    # The BIFF (.xls) reader: OLE2 files and bare workbook streams.
    quorlin_fuzz_test(biff 30 10 --seeds tests/data/spreadsheet/xls --seeds tests/data/spreadsheet/biff-seeds)
endif()
