# Labels `tsan` every test of an executable whose code starts a thread, so that the test
# command runs exactly those under ThreadSanitizer (ctest -L tsan).
#
# The build decides, from whatever targets exist: for each executable it walks the targets it
# links (LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, recursively, imported targets such as
# Qt's left out) and reads their SOURCES. A source with a line that starts a thread (see
# TAVIMO_THREAD_START below) marks the executable.
#
# The tests of an executable are the test named after it (add_test(NAME x COMMAND x ...))
# and those gtest_discover_tests finds in it (its default TEST_LIST, <target>_TESTS). Tests
# labelled `e2e` are left out: they drive the program from outside.
#
# Call tavimo_thread_test_labels() in a folder that adds tests. The folder's tests are
# gathered at its end and the targets walked at the end of the project, so a library may be
# defined anywhere. The executables chosen, each with the line that chose it, are written to
# <build>/thread-tests.txt.

# A line that starts a thread. std::thread::hardware_concurrency() and the like do not.
set_property(GLOBAL PROPERTY TAVIMO_THREAD_START
    "std::j?thread([^:]|$)|std::async|pthread_create|QThread([^:]|$)|QThread::create|QThreadPool|QtConcurrent")

# The first line of `file` that starts a thread, or "" (remembered per file).
function(_tavimo_thread_line file out)
    get_property(known GLOBAL PROPERTY "_TAVIMO_THREAD_LINE_${file}" SET)
    if(NOT known)
        set(found "")
        get_property(start GLOBAL PROPERTY TAVIMO_THREAD_START)
        if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
            file(STRINGS "${file}" lines REGEX "${start}")
            foreach(line IN LISTS lines)
                # Not in a comment or an #include.
                if(NOT line MATCHES "^[ \t]*(//|/?\\*|#)")
                    string(STRIP "${line}" found)
                    break()
                endif()
            endforeach()
        endif()
        set_property(GLOBAL PROPERTY "_TAVIMO_THREAD_LINE_${file}" "${found}")
    endif()
    get_property(found GLOBAL PROPERTY "_TAVIMO_THREAD_LINE_${file}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The target an item of a link list names (ALIAS resolved, $<LINK_ONLY:> unwrapped), or ""
# when it names none of our own (an imported target, a system library, a flag).
function(_tavimo_own_target item out)
    set(${out} "" PARENT_SCOPE)
    if(item MATCHES "^\\$<(LINK_ONLY|TARGET_OBJECTS):([^$<>]+)>$")
        set(item "${CMAKE_MATCH_2}")
    endif()
    if(NOT TARGET "${item}")
        return()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
        set(item "${aliased}")
    endif()
    get_target_property(imported "${item}" IMPORTED)
    if(NOT imported)
        set(${out} "${item}" PARENT_SCOPE)
    endif()
endfunction()

# Into `out`: "<source>: <line>" for the first source of `target`, or of a target it links,
# that starts a thread; "" when none does.
function(_tavimo_thread_reason target out)
    set(todo "${target}")
    set(seen "")
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${t}")
        get_target_property(type "${t}" TYPE)
        get_target_property(dir "${t}" SOURCE_DIR)
        set(sources "")
        set(links "")
        foreach(prop SOURCES INTERFACE_SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            if(type STREQUAL "INTERFACE_LIBRARY" AND prop MATCHES "^(SOURCES|LINK_LIBRARIES)$")
                continue()
            endif()
            get_target_property(value "${t}" ${prop})
            if(NOT value)
                continue()
            endif()
            if(prop MATCHES "SOURCES")
                list(APPEND sources ${value})
            else()
                list(APPEND links ${value})
            endif()
        endforeach()
        foreach(source IN LISTS sources)
            # An object library's objects count as its sources.
            if(source MATCHES "^\\$<TARGET_OBJECTS:([^$<>]+)>$")
                list(APPEND links "${CMAKE_MATCH_1}")
                continue()
            elseif(source MATCHES "\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE)
            _tavimo_thread_line("${source}" line)
            if(line)
                file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${source}")
                set(${out} "${shown}: ${line}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
        foreach(item IN LISTS links)
            _tavimo_own_target("${item}" linked)
            if(linked)
                list(APPEND todo "${linked}")
            endif()
        endforeach()
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

# At the end of a folder that adds tests: the executables that have a test named after them,
# or tests that gtest_discover_tests finds in them, become candidates. A plain test gets the
# label through a generator expression, so that the walk may run once every target exists.
function(_tavimo_thread_candidates)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        if(NOT TARGET "${test}")
            continue()
        endif()
        get_target_property(type "${test}" TYPE)
        get_test_property(${test} LABELS labels)
        if(type STREQUAL "EXECUTABLE" AND NOT "e2e" IN_LIST labels)
            set_property(TEST ${test} APPEND PROPERTY LABELS
                "$<$<BOOL:$<TARGET_PROPERTY:${test},_TAVIMO_STARTS_THREADS>>:tsan>")
            set_property(GLOBAL APPEND PROPERTY _TAVIMO_THREAD_CANDIDATES "${test}")
        endif()
    endforeach()
    # gtest_discover_tests names its include files after the target; the tests they add exist
    # only once ctest reads those files, so a file read after them labels them.
    get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    set(discovered "")
    foreach(include IN LISTS includes)
        get_filename_component(name "${include}" NAME)
        if(name MATCHES "^(.+)\\[[0-9]+\\]_include\\.cmake$")
            set(exe "${CMAKE_MATCH_1}")
            if(TARGET "${exe}")
                list(APPEND discovered "${exe}")
            endif()
        endif()
    endforeach()
    if(discovered)
        set(labels "${CMAKE_CURRENT_BINARY_DIR}/thread-test-labels.cmake")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels}")
        set_property(GLOBAL APPEND PROPERTY _TAVIMO_THREAD_CANDIDATES ${discovered})
        set_property(GLOBAL APPEND PROPERTY _TAVIMO_THREAD_LABEL_FILES "${labels}")
        set_property(GLOBAL PROPERTY "_TAVIMO_THREAD_DISCOVERED_${labels}" ${discovered})
    endif()
    get_property(scheduled GLOBAL PROPERTY _TAVIMO_THREAD_WALK_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY _TAVIMO_THREAD_WALK_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tavimo_thread_walk)
    endif()
endfunction()

# At the end of the whole project, when every target exists: marks the candidates whose code
# starts a thread, writes the files that label their discovered tests, and the list.
function(_tavimo_thread_walk)
    get_property(candidates GLOBAL PROPERTY _TAVIMO_THREAD_CANDIDATES)
    list(REMOVE_DUPLICATES candidates)
    list(SORT candidates)
    set(report "")
    foreach(exe IN LISTS candidates)
        _tavimo_thread_reason(${exe} reason)
        if(reason)
            set_property(TARGET ${exe} PROPERTY _TAVIMO_STARTS_THREADS TRUE)
            string(APPEND report "${exe}: ${reason}\n")
        endif()
    endforeach()
    get_property(files GLOBAL PROPERTY _TAVIMO_THREAD_LABEL_FILES)
    foreach(labels IN LISTS files)
        get_property(discovered GLOBAL PROPERTY "_TAVIMO_THREAD_DISCOVERED_${labels}")
        set(code "# Written by cmake/ThreadTests.cmake: the discovered tests of threaded executables.\n")
        foreach(exe IN LISTS discovered)
            get_target_property(threads ${exe} _TAVIMO_STARTS_THREADS)
            if(threads)
                string(APPEND code "if(DEFINED ${exe}_TESTS)\n"
                    "    set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS tsan)\nendif()\n")
            endif()
        endforeach()
        file(CONFIGURE OUTPUT "${labels}" CONTENT "${code}" @ONLY)
    endforeach()
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/thread-tests.txt" CONTENT "${report}" @ONLY)
endfunction()

# Labels the threaded tests of the calling folder once the folder has added all of them.
function(tavimo_thread_test_labels)
    cmake_language(DEFER CALL _tavimo_thread_candidates)
endfunction()
