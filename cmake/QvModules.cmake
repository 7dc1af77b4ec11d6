# One static library per folder of src/: every .cpp and .h below the folder belongs to it.
#   qv_add_library(platform DEPS Qt6::Core ...)
function(qv_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
    add_library(qv_${name} STATIC ${sources})
    target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qv_${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per folder of tests/: every .cpp of the folder plus the shared test main.
#   qv_add_tests(platform LIBS qv_platform)
function(qv_add_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE qv_testmain ${ARG_LIBS} GTest::gtest GTest::gmock)
    gtest_discover_tests(test_${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()
