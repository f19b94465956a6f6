# Conventions shared by every module, test, benchmark and fuzz target.
#
#   quillbox_module(<target> [QT <components>] [LINKS <targets>] [EXCLUDE <subdirs>] [PART_OF <module>])
#       A shared library of every source under the current folder (minus EXCLUDE),
#       included as "<Module>/<File>.h" from src/. Two modules that need each other cannot
#       both be shared libraries: the one given PART_OF is built into that other module
#       (which must come later in the tree) and links as that module.
#   quillbox_tests(LINKS <targets>)
#       One Qt Test executable per tst_*.cpp in the current folder, each a CTest test.
#   quillbox_benchmark(<name> SOURCES <files> LINKS <targets>)
#   quillbox_fuzzer(<name> SOURCES <files> LINKS <targets>)
#       With QUILLBOX_FUZZ a libFuzzer binary; otherwise a test that replays
#       the corpus in fuzz/corpus/<name>/ so every input found once stays fixed.
#       Fuzz builds need clang 19 (Debian's clang-19 and libclang-rt-19-dev):
#       clang 14 cannot compile libstdc++ 12's std::expected.
#         cmake -B build-fuzz -G Ninja -DQUILLBOX_FUZZ=ON -DQUILLBOX_BENCHMARKS=OFF \
#           -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19
#   quillbox_add_subdirectories()
#       Adds each immediate subfolder that has a CMakeLists.txt.

set(QUILLBOX_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(QUILLBOX_WERROR)
    list(APPEND QUILLBOX_WARNINGS -Werror)
endif()
set(QUILLBOX_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${QUILLBOX_TEST_HOME}/runtime" "${QUILLBOX_TEST_HOME}/config"
     "${QUILLBOX_TEST_HOME}/data" "${QUILLBOX_TEST_HOME}/cache")
file(CHMOD "${QUILLBOX_TEST_HOME}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The project's own modules are shared libraries, so that each of the several hundred test
# programs links only its own code: a build with debug information stays a few GB, and a
# change relinks one library, not every program (CMAKE_LINK_DEPENDS_NO_SHARED: a program is
# not relinked because a library it loads changed). They sit in one folder of the build tree,
# and in lib/quillbox once installed, where programs find them relative to themselves.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(QUILLBOX_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/quillbox")
file(RELATIVE_PATH _quillbox_libraries_from_programs "/${CMAKE_INSTALL_BINDIR}" "/${QUILLBOX_INSTALL_LIBDIR}")
set(CMAKE_INSTALL_RPATH "$ORIGIN/${_quillbox_libraries_from_programs}")

if(QUILLBOX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

macro(quillbox_add_subdirectories)
    file(GLOB _quillbox_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
         "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT _quillbox_children)
    foreach(_child IN LISTS _quillbox_children)
        if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_child}"
           AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt")
            add_subdirectory(${_child})
        endif()
    endforeach()
endmacro()

function(quillbox_module target)
    cmake_parse_arguments(ARG "" "PART_OF" "QT;LINKS;EXCLUDE" ${ARGN})
    set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${dir}/${excluded}/")
    endforeach()
    if(ARG_PART_OF)
        set(library ${target}_objects)
        add_library(${library} OBJECT ${sources})
        set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        list(REMOVE_ITEM ARG_LINKS ${ARG_PART_OF})
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_PART_OF})
        set_property(GLOBAL APPEND PROPERTY QUILLBOX_PARTS_OF_${ARG_PART_OF} ${library})
    else()
        set(library ${target})
        add_library(${library} SHARED ${sources})
        # Libraries find each other in their own folder once installed.
        set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
        get_property(parts GLOBAL PROPERTY QUILLBOX_PARTS_OF_${target})
        target_link_libraries(${library} PUBLIC ${parts})
        install(TARGETS ${library} LIBRARY DESTINATION "${QUILLBOX_INSTALL_LIBDIR}")
    endif()
    target_include_directories(${library} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
    # Calls inside a library may be inlined: nothing replaces its functions at load time.
    # The libraries load with the program and none is opened later, so their thread-locals
    # sit in its static block and are reached without a call per access.
    target_compile_options(${library} PRIVATE ${QUILLBOX_WARNINGS} -fno-semantic-interposition
                           -ftls-model=initial-exec)
    target_compile_definitions(${library} PUBLIC QT_NO_KEYWORDS)
    foreach(component IN LISTS ARG_QT)
        target_link_libraries(${library} PUBLIC Qt6::${component})
    endforeach()
    target_link_libraries(${library} PUBLIC ${ARG_LINKS})
endfunction()

function(quillbox_tests)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
    file(RELATIVE_PATH prefix "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" prefix "${prefix}")
    foreach(test_source IN LISTS tests)
        get_filename_component(name "${test_source}" NAME_WE)
        set(target "${name}_${prefix}")
        add_executable(${target} "${test_source}")
        target_compile_options(${target} PRIVATE ${QUILLBOX_WARNINGS})
        target_compile_definitions(${target} PRIVATE
            QUILLBOX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
            QUILLBOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        # Test doubles shared across the tree are included as "Support/…".
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
        target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LINKS})
        add_test(NAME ${prefix}.${name} COMMAND ${target})
        # Each test its own home: tests run side by side, and one test's settings, single-instance
        # socket or model folder must not reach another.
        # The runtime folder's path stays short: socket paths have room for about 100 bytes.
        set(home "${QUILLBOX_TEST_HOME}/${prefix}.${name}")
        string(MD5 runtime "${prefix}.${name}")
        string(SUBSTRING "${runtime}" 0 8 runtime)
        set(runtime "${CMAKE_BINARY_DIR}/tr/${runtime}")
        file(MAKE_DIRECTORY "${runtime}" "${home}/config" "${home}/data" "${home}/cache")
        file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        set_tests_properties(${prefix}.${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;HOME=${home}")
    endforeach()
endfunction()

function(quillbox_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(bench_${name} ${ARG_SOURCES})
    target_compile_options(bench_${name} PRIVATE ${QUILLBOX_WARNINGS})
    target_compile_definitions(bench_${name} PRIVATE QUILLBOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_include_directories(bench_${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
endfunction()

function(quillbox_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    if(QUILLBOX_FUZZ)
        add_executable(fuzz_${name} ${ARG_SOURCES})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp")
        set(corpus "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
        add_test(NAME fuzz.${name} COMMAND fuzz_${name} "${corpus}")
        set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
    endif()
    target_compile_options(fuzz_${name} PRIVATE ${QUILLBOX_WARNINGS})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS})
endfunction()
