# Statements made the way banks write them, read through the window's road and held against their truth.
# GeneratedStatementsTest reads a fixed set; read_generated reads any number with new seeds (scripts/read-generated.sh).
if(TARGET quorlin_app)
    add_library(quorlin_statementgen STATIC
        ${CMAKE_CURRENT_LIST_DIR}/Vocabulary.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Generator.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Reading.cpp)
    target_include_directories(quorlin_statementgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(quorlin_statementgen PUBLIC quorlin_app)

    add_executable(read_generated ${CMAKE_CURRENT_LIST_DIR}/read_generated.cpp)
    target_link_libraries(read_generated PRIVATE quorlin_statementgen)

    set(target test_statementgen_GeneratedStatementsTest)
    add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/GeneratedStatementsTest.cpp)
    target_link_libraries(${target} PRIVATE quorlin_statementgen quorlin_testmain_core)
    target_compile_definitions(${target} PRIVATE
        QUORLIN_TOLERATED_FAILURES="${CMAKE_CURRENT_LIST_DIR}/tolerated-failures.txt")
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${QUORLIN_TEST_ENV}" TIMEOUT 300)
    add_test(NAME ${target}.WholeShuffled COMMAND ${target} --gtest_shuffle)
    set_tests_properties(${target}.WholeShuffled PROPERTIES
        ENVIRONMENT "${QUORLIN_TEST_ENV};QUORLIN_GENERATED_PER_PART=25" TIMEOUT 900)
endif()
