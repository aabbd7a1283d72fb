# The layer boundary: the engine layer platform/ carries two wings, game/ (the chain game) and kit/
# (the template kit); every other top folder (app/, bench/, fuzz/, tests/) is a tool. The check
# fails, naming each file and include, on
#   - an include from platform/ into a wing, or from one wing into the other;
#   - an include of a tool from platform/ or a wing (tools may include anything);
#   - an include inside platform/ of a folder on a higher floor or on the same floor;
#   - a cycle of folders that include each other (through includes that break no rule above),
#     naming the folders and the includes.
# A folder is the second level under platform/ and the wings (game/crowd, platform/render: a
# backend folder such as platform/render/gl counts as its parent) and the top folder of a tool.
#
#   cmake -DROOT=<checkout> -P LayerBoundary.cmake       fails naming each include that breaks it
#   cmake -DSELF_TEST=<scratch> -P LayerBoundary.cmake   plants includes in a scratch tree and
#                                                        fails unless exactly the bad ones are found
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceTree.cmake)

# The floors of platform/, bottom to top, one a line. A folder includes only its own and the folders
# on lower floors; folders on one floor do not include each other.
set(PLATFORM_FLOORS
    "core"
    "data"
    "geometry"
    "audio physics render"
    "ui slicing run"
    "anim"
    "window")
set(WINGS game kit)

# Sets `out` to the folder that `file` (relative to the checkout) belongs to.
function(folder_of file out)
    string(REPLACE "/" ";" parts "${file}")
    list(LENGTH parts depth)
    list(GET parts 0 top)
    if(top IN_LIST WINGS OR top STREQUAL "platform")
        if(depth GREATER 2)
            list(GET parts 1 second)
            set(top ${top}/${second})
        endif()
    elseif(depth EQUAL 1)
        set(top ".")
    endif()
    set(${out} ${top} PARENT_SCOPE)
endfunction()

# Sets `out` to the file, relative to `root`, that `header` included by `file` names, found the way
# the build finds it: beside the file (when `beside`: a quoted include), in the checkout, in tests/.
# A missing header under platform/ or a wing still counts as that path; anything else (the standard
# library and the third-party libraries) gives "".
function(resolve_include root file header beside out)
    get_filename_component(dir ${file} DIRECTORY)
    set(candidates ${header} tests/${header})
    if(beside)
        list(PREPEND candidates ${dir}/${header})
    endif()
    foreach(candidate ${candidates})
        cmake_path(NORMAL_PATH candidate)
        if(EXISTS ${root}/${candidate} AND NOT IS_DIRECTORY ${root}/${candidate})
            set(${out} ${candidate} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
    if(header MATCHES "^(platform|game|kit)/")
        set(${out} ${header} PARENT_SCOPE)
    endif()
endfunction()

# Sets `out` to the floor (0 at the bottom) of the engine folder `folder` (platform/<name>), or to
# "" when it is on none.
function(floor_of folder out)
    string(REGEX REPLACE "^platform/" "" name ${folder})
    set(floor 0)
    foreach(folders ${PLATFORM_FLOORS})
        string(REPLACE " " ";" folders "${folders}")
        if(name IN_LIST folders)
            set(${out} ${floor} PARENT_SCOPE)
            return()
        endif()
        math(EXPR floor "${floor} + 1")
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Sets `out` to why an include from folder `from` of folder `to` breaks the layers, or to "" when
# it may be written (a cycle aside).
function(why_not from to out)
    string(REGEX MATCH "^[^/]+" from_top ${from})
    string(REGEX MATCH "^[^/]+" to_top ${to})
    set(layers platform ${WINGS})
    set(why "")
    if(from_top IN_LIST layers AND NOT to_top IN_LIST layers)
        set(why "${from} includes the tool ${to}")
    elseif(from_top STREQUAL "platform" AND to_top IN_LIST WINGS)
        set(why "the engine layer includes the wing ${to_top}/")
    elseif(from_top IN_LIST WINGS AND to_top IN_LIST WINGS AND NOT from_top STREQUAL to_top)
        set(why "the wing ${from_top}/ includes the wing ${to_top}/")
    elseif(from_top STREQUAL "platform" AND to_top STREQUAL "platform")
        floor_of(${from} from_floor)
        floor_of(${to} to_floor)
        if(from_floor STREQUAL "")
            set(why "${from} is on no floor of platform/")
        elseif(to_floor STREQUAL "")
            set(why "${to} is on no floor of platform/")
        elseif(to_floor GREATER from_floor)
            set(why "${from} includes ${to} on a higher floor")
        elseif(to_floor EQUAL from_floor)
            set(why "${from} includes ${to} on the same floor")
        endif()
    endif()
    set(${out} "${why}" PARENT_SCOPE)
endfunction()

# Sets `out` to the folders that `folder` reaches through the includes in the variables
# EDGES_<folder id> (the folders each folder includes).
function(reachable folder out)
    set(reached "")
    set(queue ${folder})
    while(queue)
        list(POP_FRONT queue current)
        string(MAKE_C_IDENTIFIER "${current}" id)
        foreach(next ${EDGES_${id}})
            if(NOT next IN_LIST reached)
                list(APPEND reached ${next})
                list(APPEND queue ${next})
            endif()
        endforeach()
    endwhile()
    set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# Sets `breaks` to "file: header (why)" for every include under `root` that breaks the layers and
# `cycles` to "folder, folder through file: header, ..." for every set of folders that include each other round a
# cycle, with the includes between them.
function(find_layer_breaks root breaks cycles)
    set(found "")
    set(folders "")
    list_sources(${root} files)
    foreach(file ${files})
        folder_of(${file} from)
        read_includes(${root} ${file} quoted angled)
        foreach(header ${quoted} ${angled})
            set(beside FALSE)
            if(header IN_LIST quoted)
                set(beside TRUE)
            endif()
            resolve_include(${root} ${file} ${header} ${beside} target)
            if(target STREQUAL "")
                continue()
            endif()
            folder_of(${target} to)
            if(to STREQUAL from)
                continue()
            endif()
            why_not(${from} ${to} why)
            if(why)
                list(APPEND found "${file}: ${header} (${why})")
                continue()
            endif()
            string(MAKE_C_IDENTIFIER "${from}" from_id)
            string(MAKE_C_IDENTIFIER "${from}>${to}" edge_id)
            if(NOT to IN_LIST EDGES_${from_id})
                list(APPEND EDGES_${from_id} ${to})
            endif()
            list(APPEND INCLUDES_${edge_id} "${file}: ${header}")
            list(APPEND folders ${from})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(SORT folders)

    # A folder that reaches itself is on a cycle; the folders it reaches that reach it back are on
    # it too. Each cycle is reported once, from its first folder in sorted order.
    foreach(folder ${folders})
        string(MAKE_C_IDENTIFIER "${folder}" id)
        reachable(${folder} REACHED_${id})
    endforeach()
    set(reported "")
    set(found_cycles "")
    foreach(folder ${folders})
        string(MAKE_C_IDENTIFIER "${folder}" id)
        if(folder IN_LIST reported OR NOT folder IN_LIST REACHED_${id})
            continue()
        endif()
        set(members "")
        foreach(other ${REACHED_${id}})
            string(MAKE_C_IDENTIFIER "${other}" other_id)
            if(folder IN_LIST REACHED_${other_id})
                list(APPEND members ${other})
            endif()
        endforeach()
        list(SORT members)
        list(APPEND reported ${members})
        set(evidence "")
        foreach(from ${members})
            string(MAKE_C_IDENTIFIER "${from}" from_id)
            foreach(to ${EDGES_${from_id}})
                if(to IN_LIST members)
                    string(MAKE_C_IDENTIFIER "${from}>${to}" edge_id)
                    list(APPEND evidence ${INCLUDES_${edge_id}})
                endif()
            endforeach()
        endforeach()
        list(JOIN members ", " members)
        list(JOIN evidence ", " evidence)
        list(APPEND found_cycles "${members} through ${evidence}")
    endforeach()
    set(${breaks} "${found}" PARENT_SCOPE)
    set(${cycles} "${found_cycles}" PARENT_SCOPE)
endfunction()

if(DEFINED SELF_TEST)
    file(REMOVE_RECURSE ${SELF_TEST})
    # "file: include" for each planted include that must be found, one of each kind that breaks the
    # layers, then the two halves of a cycle between two folders of one wing.
    set(bad
        "platform/core/Planted.h: game/crowd/Person.h"
        "platform/render/gl/Planted.cpp: kit/hub/Hub.h"
        "game/crowd/Planted.cpp: kit/widgets/Pool.h"
        "kit/panels/Planted.h: game/levels/Catalogue.h"
        "game/crowd/Tool.cpp: support/CrowdScene.h"
        "platform/data/Planted.cpp: platform/physics/Body.h"
        "platform/audio/Planted.h: platform/render/Mesh.h"
        "platform/glow/Planted.cpp: platform/core/Log.h")
    set(cycle
        "game/hazards/Cycle.h: game/levels/Level.h"
        "game/levels/Level.h: ../hazards/Cycle.h")
    # Includes that may be written, which must not be found.
    set(good
        "platform/window/sdl/Window.cpp: platform/render/gl/Gl.h"
        "platform/window/sdl/Window.cpp: SDL2/SDL.h"
        "platform/anim/Animator.h: platform/ui/Rect.h"
        "platform/anim/Animator.h: platform/render/Mesh.h"
        "platform/physics/Body.h: platform/physics/bullet/World.h"
        "platform/physics/Body.h: platform/geometry/Mesh.h"
        "platform/core/Log.h: vector"
        "game/levels/Level.h: game/crowd/Person.h"
        "game/levels/Level.h: platform/window/Window.h"
        "game/hazards/Saw.cpp: game/crowd/Person.h"
        "kit/panels/Panel.cpp: kit/hub/Hub.h"
        "kit/panels/Panel.cpp: kit/widgets/Pool.h"
        "kit/demo/Demo.cpp: kit/hub/Hub.h"
        "app/main.cpp: game/levels/Level.h"
        "app/main.cpp: kit/demo/Demo.h"
        "tests/support/CrowdScene.h: game/crowd/Person.h"
        "tests/game/crowd/PersonTest.cpp: support/CrowdScene.h"
        "tests/game/crowd/PersonTest.cpp: app/Cli.h"
        "bench/crowd.cpp: game/crowd/Person.h")
    foreach(planted ${bad} ${cycle} ${good})
        string(REGEX REPLACE ": .*" "" file "${planted}")
        string(REGEX REPLACE ".*: " "" header "${planted}")
        set(line "#include \"${header}\"")
        if(header STREQUAL "vector" OR header MATCHES "^SDL2/")
            set(line "  #  include <${header}>")
        endif()
        file(APPEND ${SELF_TEST}/${file} "${line}\n")
    endforeach()
    file(APPEND ${SELF_TEST}/platform/core/Log.h "// #include \"game/crowd/Person.h\"\n")
    file(WRITE ${SELF_TEST}/app/Cli.h "#pragma once\n")
    file(WRITE ${SELF_TEST}/build/platform/core/Ignored.h "#include \"game/crowd/Person.h\"\n")

    find_layer_breaks(${SELF_TEST} found_breaks found_cycles)
    set(found "")
    foreach(break ${found_breaks})
        string(REGEX REPLACE " \\(.*" "" break "${break}")
        list(APPEND found "${break}")
    endforeach()
    set(expected ${bad})
    list(SORT found)
    list(SORT expected)
    set(expected_cycle "game/hazards, game/levels through ${cycle}")
    string(REPLACE ";" ", " expected_cycle "${expected_cycle}")
    if(NOT found STREQUAL expected OR NOT found_cycles STREQUAL expected_cycle)
        message(FATAL_ERROR "expected the includes ${expected}\nand the cycle ${expected_cycle}\n"
                            "found: ${found_breaks}\nand the cycles: ${found_cycles}")
    endif()
    message(STATUS "the planted includes were found: ${found_breaks}; ${found_cycles}")
    return()
endif()

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
find_layer_breaks(${ROOT} breaks cycles)
if(breaks OR cycles)
    set(report "")
    if(breaks)
        list(JOIN breaks "\n  " listed)
        string(APPEND report "includes that break the layers:\n  ${listed}\n")
    endif()
    if(cycles)
        list(JOIN cycles "\n  " listed)
        string(APPEND report "folders that include each other round a cycle:\n  ${listed}\n")
    endif()
    message(FATAL_ERROR "${report}")
endif()
message(STATUS "platform/ includes neither wing, the wings not each other, the floors run down and no folders form a cycle")
