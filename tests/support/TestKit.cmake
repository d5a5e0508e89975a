# The test kit. Every test executable is made by kv_add_test; a connector's
# tests link kv_testkit as well, which brings the engine fixture, the
# recording session, the structural T-SQL check with the ERP's schema fixture
# (tests/fixtures/<erp>/<erp>-schema.txt), the list of real servers and the
# recording message sink. With TSQL their SQL Server statements also go to the
# corpus that the independent parser step (tests/tsql, npm) reads last.
# The T-SQL statements that the SQL Server tests generate are collected here
# and parsed by an independent T-SQL parser after those tests have run.
set(KV_TSQL_CORPUS ${CMAKE_BINARY_DIR}/tsql-corpus)

# kv_add_test(<name> [GUI] [TSQL] SOURCES <files...> LIBS <targets...>)
# One executable per area; it links only the libraries it tests. TSQL: its
# recording sessions add their SQL Server statements to the corpus.
function(kv_add_test name)
  cmake_parse_arguments(T "GUI;TSQL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestMain.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  # A Firebird server of a test's own (PrivateFirebird.h).
  target_compile_definitions(${name} PRIVATE KV_FIREBIRD_INSTANCE="${CMAKE_SOURCE_DIR}/scripts/firebird-instance.sh")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    target_compile_definitions(${name} PRIVATE KV_TEST_GUI=1)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
    set(env "QT_QPA_PLATFORM=offscreen")
  else()
    set(env "")
  endif()
  set(fixtures "")
  if(T_TSQL)
    # gtest_discover_tests hands a list on as separate words, so a test gets
    # one variable: a widget test that records T-SQL is made headless by
    # TestMain itself.
    set(env "KORVANE_TSQL_CORPUS=${KV_TSQL_CORPUS}")
    set(fixtures FIXTURES_SETUP tsql_corpus FIXTURES_REQUIRED tsql_clean)
  endif()
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 1800 ENVIRONMENT "${env}" ${fixtures})
  # Once more the whole executable in one process, its tests in a shuffled
  # order: no test may depend on what another left behind, and only a run of
  # many tests in one process shows it. The seed is fixed, so that a red run
  # is the same run again on the developer's machine; the order changes with
  # the list of tests. Its SQL Server statements are already in the corpus.
  if(T_GUI)
    set(whole_env "QT_QPA_PLATFORM=offscreen")
  else()
    set(whole_env "")
  endif()
  add_test(NAME ${name}.WholeShuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=48)
  set_tests_properties(${name}.WholeShuffled PROPERTIES TIMEOUT 1800 LABELS whole ENVIRONMENT "${whole_env}")
endfunction()

add_test(NAME tsql_corpus_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${KV_TSQL_CORPUS})
set_tests_properties(tsql_corpus_clean PROPERTIES FIXTURES_SETUP tsql_clean)
find_program(KV_NODE node)
if(NOT KV_NODE)
  set(KV_NODE node) # the check then fails and says so: it is never skipped
endif()
add_test(NAME tsql_parse_check COMMAND ${KV_NODE} check-corpus.mjs ${KV_TSQL_CORPUS}
         WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../tsql)
set_tests_properties(tsql_parse_check PROPERTIES FIXTURES_REQUIRED "tsql_corpus;tsql_clean")


add_library(kv_testkit STATIC ${CMAKE_CURRENT_LIST_DIR}/TsqlStructure.cpp)
target_include_directories(kv_testkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kv_testkit PUBLIC kv_exchange GTest::gtest)
target_compile_definitions(kv_testkit PUBLIC KV_TEST_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../fixtures")
