# The third-party boundary: only files in a bullet/, gl/ or sdl/ folder of the engine layer (at any
# depth under platform/), of its tests (under tests/platform/) or of the benchmarks (under bench/)
# may include a Bullet, SDL, epoxy/GL, ImGui or stb header. Everything else reaches those libraries
# through the engine layer's own headers.
#
#   cmake -DROOT=<checkout> -P ThirdPartyBoundary.cmake       fails naming each file and header that break it
#   cmake -DSELF_TEST=<scratch> -P ThirdPartyBoundary.cmake   plants includes in a scratch tree and
#                                                             fails unless exactly the bad ones are found
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceTree.cmake)

# An include of one of these libraries, by the path written between the quotes or brackets.
set(THIRD_PARTY_HEADER
    "^(bullet/|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/|bt[A-Z][A-Za-z0-9_]*\\.h$|SDL2?/|SDL(_[A-Za-z0-9_]+)?\\.h$|epoxy/|GL/|GLES[0-9]*/|EGL/|KHR/|imgui|backends/imgui|stb/|stb_)")
# The files, relative to the checkout, that may include them.
set(ALLOWED_PLACE "^(platform|tests/platform|bench)/(.+/)?(bullet|gl|sdl)/")

# Sets `out` to "file: header" for every include that crosses the boundary under `root`.
function(find_crossings root out)
    set(crossings "")
    list_sources(${root} files)
    foreach(file ${files})
        if(file MATCHES "${ALLOWED_PLACE}")
            continue()
        endif()
        read_includes(${root} ${file} quoted angled)
        foreach(header ${quoted} ${angled})
            if(header MATCHES "${THIRD_PARTY_HEADER}")
                list(APPEND crossings "${file}: ${header}")
            endif()
        endforeach()
    endforeach()
    set(${out} "${crossings}" PARENT_SCOPE)
endfunction()

if(DEFINED SELF_TEST)
    file(REMOVE_RECURSE ${SELF_TEST})
    set(bad game/crowd/Planted.cpp platform/core/Planted.h platform/render/Planted.cpp
            tests/game/crowd/PlantedTest.cpp app/Planted.cpp platform/glow/Planted.cpp)
    set(good platform/audio/sdl/Planted.cpp platform/render/gl/Planted.cpp
             platform/physics/bullet/Planted.h tests/platform/window/sdl/PlantedTest.cpp
             bench/bullet/planted.cpp game/crowd/Fine.cpp)
    set(includes "#include <SDL2/SDL.h>" "#include <btBulletDynamicsCommon.h>" "#include <epoxy/gl.h>"
                 "#include \"imgui.h\"" "  #  include <stb_image.h>" "#include <LinearMath/btVector3.h>")
    set(i 0)
    foreach(file ${bad} ${good})
        list(GET includes ${i} include)
        math(EXPR i "(${i} + 1) % 6")
        if(file STREQUAL "game/crowd/Fine.cpp")
            set(include "#include \"platform/render/gl/GlRenderer.h\"\n#include <glob.h>")
        endif()
        file(WRITE ${SELF_TEST}/${file} "// planted\n${include}\n")
    endforeach()
    file(WRITE ${SELF_TEST}/build/Ignored.cpp "#include <SDL2/SDL.h>\n")
    find_crossings(${SELF_TEST} found)
    set(found_files "")
    foreach(crossing ${found})
        string(REGEX REPLACE ":.*" "" crossing_file "${crossing}")
        list(APPEND found_files ${crossing_file})
    endforeach()
    list(SORT found_files)
    list(SORT bad)
    if(NOT found_files STREQUAL bad)
        message(FATAL_ERROR "expected crossings in ${bad}\nfound: ${found}")
    endif()
    message(STATUS "the planted includes were found: ${found}")
    return()
endif()

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
find_crossings(${ROOT} found)
if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "third-party headers included outside the bullet/, gl/ and sdl/ folders:\n  ${listed}")
endif()
message(STATUS "no third-party header is included outside the bullet/, gl/ and sdl/ folders")
