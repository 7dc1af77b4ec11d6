# One static library per folder of src/: every .cpp and .h below the folder belongs to it.
# A folder without sources yet gives an interface library, so that others can already link it.
# A main.cpp belongs to the folder's program, not to its library.
#   qv_add_library(platform DEPS Qt6::Core ...)
function(qv_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(sources)
        file(GLOB_RECURSE all CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
        list(FILTER all EXCLUDE REGEX "/main\\.cpp$")
        add_library(qv_${name} STATIC ${all})
        target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(qv_${name} PUBLIC ${ARG_DEPS})
        qv_use_precompiled(qv_${name} qv_precompiled)
    else()
        add_library(qv_${name} INTERFACE)
        target_include_directories(qv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(qv_${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# A library of the program's own that wraps a Qt module the start does not need, beside the
# executable, loaded when first needed rather than with the program (interfaces/ModuleLoader).
#   qv_add_program_library(qvserialport Qt6::SerialPort SerialLine.h SerialLine.cpp)
function(qv_add_program_library name qtModule)
    add_library(${name} SHARED ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${qtModule})
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
        BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
    add_dependencies(qv_runtime_files ${name})
endfunction()

# One test program per folder of tests/: every .cpp of the folder plus the shared test main.
# Folders without tests yet are skipped.
#   qv_add_tests(platform LIBS qv_platform)
function(qv_add_tests name)
    cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        return()
    endif()
    file(GLOB_RECURSE all CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
    add_executable(test_${name} ${all})
    target_link_libraries(test_${name} PRIVATE qv_testmain ${ARG_LIBS} GTest::gtest GTest::gmock)
    qv_use_precompiled(test_${name} qv_precompiled_tests)
    # Tests find the default files, resource bundles and stand-in libraries beside them.
    add_dependencies(test_${name} qv_runtime_files)
    # One CTest entry per program keeps the sanitizer start-up cost to one per folder; a long
    # program runs as SHARDS entries (GoogleTest's sharding), each with its share of the tests.
    set(environment "QT_QPA_PLATFORM=offscreen;QV_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
    if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(index RANGE ${last})
            add_test(NAME ${name}_${index} COMMAND test_${name} --gtest_brief=1)
            set_tests_properties(${name}_${index} PROPERTIES ENVIRONMENT
                "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
        endforeach()
    else()
        add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
endfunction()
