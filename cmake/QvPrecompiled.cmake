# Precompiled headers. The standard library, Qt and GoogleTest headers that nearly every source
# includes cost up to about half of a source's compile time; they are parsed once per build instead:
# a carrier target precompiles them and the others reuse its result. Reuse needs the carrier's
# compiler flags, so there is one carrier per kind of target (GCC rejects a header that does not fit
# with a -Winvalid-pch warning, and then reads the headers as usual). Other compilers (clang for the
# fuzz targets) and -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON build without them.
#   qv_add_precompiled_carrier(<carrier> <header> <libraries>...)
#   qv_use_precompiled(<target> <carrier>)

function(qv_add_precompiled_carrier carrier header)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    add_library(${carrier} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/Precompiled.cpp)
    target_link_libraries(${carrier} PRIVATE ${ARGN})
    target_precompile_headers(${carrier} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${header}>)
    qv_skip_precompiled_in_moc(${carrier})
endfunction()

# Hardly a class needs moc, so each target's mocs_compilation.cpp is empty or nearly so: loading
# the precompiled header there would only cost time (over a second each).
function(qv_skip_precompiled_in_moc target)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(qv_use_precompiled target carrier)
    if(TARGET ${carrier})
        target_precompile_headers(${target} REUSE_FROM ${carrier})
        qv_skip_precompiled_in_moc(${target})
    endif()
endfunction()

# Targets with Qt Core only, with Qt Gui, and with widgets (the client's libraries and programs).
qv_add_precompiled_carrier(qv_precompiled_core PrecompiledCore.h Qt6::Core)
qv_add_precompiled_carrier(qv_precompiled_gui PrecompiledGui.h Qt6::Gui)
qv_add_precompiled_carrier(qv_precompiled Precompiled.h Qt6::Widgets)
