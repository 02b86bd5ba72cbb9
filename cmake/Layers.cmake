# The program's layers, lowest first. Each folder is one layer and one static library,
# tavimo_<folder> (a "/" becomes "_"), that links the layer below it and so every layer
# below. A layer's files find only the headers of their own folder and of the folders below:
# each library compiles against a tree of its own in the build folder that holds links to
# exactly those headers, so an include of a higher layer's header fails to build.
# tools/include-graph.py reads this list too.
set(TAVIMO_LAYERS
    base
    db
    settings
    exchange
    views
    print
    app
    doc
    commands
    kit/ui
    settings/ui
    exchange/ui
    views/ui
    print/ui
    app/ui
)

function(tavimo_layer_target folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} "tavimo_${name}" PARENT_SCOPE)
endfunction()

# The include tree of `folder`: the headers of its own folder and of every folder below it.
# A folder whose ui/ folder lies above gets links to its own headers one by one; a folder
# whose every subfolder is at or below gets one link to the whole folder.
function(tavimo_layer_includes folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(tree "${CMAKE_BINARY_DIR}/layers/${name}")
    file(REMOVE_RECURSE "${tree}")
    file(MAKE_DIRECTORY "${tree}")
    list(FIND TAVIMO_LAYERS "${folder}" mine)
    set(i 0)
    foreach(lower IN LISTS TAVIMO_LAYERS)
        if(i GREATER mine)
            break()
        endif()
        set(above_sub FALSE)
        foreach(sub IN LISTS TAVIMO_LAYERS)
            list(FIND TAVIMO_LAYERS "${sub}" rank)
            if(sub MATCHES "^${lower}/" AND rank GREATER mine)
                set(above_sub TRUE)
            endif()
        endforeach()
        if(above_sub)
            file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${lower}/*.h")
            file(MAKE_DIRECTORY "${tree}/${lower}")
            foreach(h IN LISTS headers)
                get_filename_component(name "${h}" NAME)
                file(CREATE_LINK "${h}" "${tree}/${lower}/${name}" SYMBOLIC)
            endforeach()
        elseif(NOT lower MATCHES "/")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${lower}" "${tree}/${lower}" SYMBOLIC)
        else()
            # A ui/ folder whose parent is no layer of its own (kit/ui) is linked by itself;
            # one whose parent is a layer comes with its parent's link.
            get_filename_component(parent "${lower}" DIRECTORY)
            list(FIND TAVIMO_LAYERS "${parent}" parent_rank)
            if(parent_rank LESS 0)
                file(MAKE_DIRECTORY "${tree}/${parent}")
                file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${lower}" "${tree}/${lower}" SYMBOLIC)
            endif()
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    set(${out} "${tree}" PARENT_SCOPE)
endfunction()

# Called from a folder's CMakeLists.txt with its sources: makes the folder's library.
function(tavimo_layer folder)
    tavimo_layer_target("${folder}" target)
    list(FIND TAVIMO_LAYERS "${folder}" rank)
    if(rank LESS 0)
        message(FATAL_ERROR "${folder} is not in TAVIMO_LAYERS")
    endif()
    # A layer of headers alone is an interface library.
    set(scope PUBLIC)
    if(ARGN)
        add_library(${target} STATIC ${ARGN})
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    tavimo_layer_includes("${folder}" tree)
    target_include_directories(${target} ${scope} "${tree}")
    if(rank GREATER 0)
        math(EXPR below "${rank} - 1")
        list(GET TAVIMO_LAYERS ${below} lower)
        tavimo_layer_target("${lower}" lower_target)
        target_link_libraries(${target} ${scope} ${lower_target})
    endif()
endfunction()
