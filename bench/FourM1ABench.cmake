# The 4M1A export and import figures on Firebird.
add_executable(fourm1a_bench ${CMAKE_CURRENT_LIST_DIR}/FourM1ABench.cpp)
target_link_libraries(fourm1a_bench PRIVATE kv_4m1a)
# The loopback relay that counts round trips is the tests' own.
target_include_directories(fourm1a_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(fourm1a_bench PRIVATE KV_4M1A_FIXTURE="${CMAKE_SOURCE_DIR}/tests/fixtures/4m1a/4m1a.sql")

# The import with a duplicate log of a million rows against an empty one.
add_executable(duplog_bench ${CMAKE_CURRENT_LIST_DIR}/DuplicateLogBench.cpp)
target_link_libraries(duplog_bench PRIVATE kv_4m1a)
target_compile_definitions(duplog_bench PRIVATE KV_4M1A_FIXTURE="${CMAKE_SOURCE_DIR}/tests/fixtures/4m1a/4m1a.sql")
