# The checkout's C and C++ sources and the includes they write, for the checks that run as CMake
# scripts (ThirdPartyBoundary.cmake, LayerBoundary.cmake).
include_guard(GLOBAL)

set(SOURCE_GLOBS *.h *.hpp *.hh *.inl *.c *.cc *.cpp *.cxx)

# Sets `out` to every source and header under `root`, relative to it. The build folder and hidden
# folders are not looked into.
function(list_sources root out)
    set(sources "")
    file(GLOB tops RELATIVE ${root} ${root}/*)
    foreach(top ${tops})
        if(top STREQUAL "build" OR top MATCHES "^\\.")
            continue()
        endif()
        if(IS_DIRECTORY ${root}/${top})
            set(globs "")
            foreach(pattern ${SOURCE_GLOBS})
                list(APPEND globs ${root}/${top}/${pattern})
            endforeach()
            file(GLOB_RECURSE files RELATIVE ${root} ${globs})
            list(APPEND sources ${files})
        elseif(top MATCHES "\\.(h|hpp|hh|inl|c|cc|cpp|cxx)$")
            list(APPEND sources ${top})
        endif()
    endforeach()
    set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# Sets `quoted` and `angled` to the headers that `file` (relative to `root`) includes between
# quotes and between angle brackets, as written.
function(read_includes root file quoted angled)
    set(in_quotes "")
    set(in_brackets "")
    file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            list(APPEND in_quotes ${CMAKE_MATCH_1})
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            list(APPEND in_brackets ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${quoted} "${in_quotes}" PARENT_SCOPE)
    set(${angled} "${in_brackets}" PARENT_SCOPE)
endfunction()
