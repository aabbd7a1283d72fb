# Installs the game into a scratch DESTDIR and plays it from another folder as a player would: a
# bare `chainfall` with asset paths, HOME and XDG_DATA_HOME in the scratch folder.
#
#   cmake -DBUILD=<build folder> -DCOMPONENT=chainfall -DSCRATCH=<scratch folder> -P InstalledGameTest.cmake
#
# Fails unless the installed tree holds the game, its assets (files, not a link), the desktop entry
# and an icon; the game wins the sandbox with its scripted drag and plays a replay back as recorded;
# a windowed run keeps its preferences in the user data folder (mode 0700); --make-shards refuses
# the installed assets; and nothing under the installed share folder changed.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
set(root ${SCRATCH}/root)
set(home ${SCRATCH}/home)
set(elsewhere ${SCRATCH}/elsewhere)
set(data ${home}/data)
file(MAKE_DIRECTORY ${elsewhere} ${home})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
    ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --component ${COMPONENT}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(share ${root}/usr/share)
set(game ${root}/usr/bin/chainfall)
foreach(file ${game} ${share}/chainfall/assets/levels/Sandbox.json ${share}/applications/chainfall.desktop
    ${share}/icons/hicolor/256x256/apps/chainfall.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(IS_SYMLINK ${share}/chainfall/assets)
  message(FATAL_ERROR "${share}/chainfall/assets is a link; the asset tree must be installed as files")
endif()

# Every file and folder under the share folder with a hash of its content.
function(share_state out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${share} ${share}/*)
  list(SORT entries)
  set(state "")
  foreach(entry ${entries})
    if(IS_DIRECTORY ${share}/${entry})
      string(APPEND state "${entry}/\n")
    else()
      file(SHA1 ${share}/${entry} hash)
      string(APPEND state "${entry} ${hash}\n")
    endif()
  endforeach()
  set(${out} "${state}" PARENT_SCOPE)
endfunction()
share_state(before)

# Runs the installed game from the other folder; sets `status` and `output` (both streams).
function(play)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CHAINFALL_ASSETS HOME=${home} XDG_DATA_HOME=${data}
      ${game} ${ARGN}
    WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(status ${result} PARENT_SCOPE)
  set(output "${text}" PARENT_SCOPE)
endfunction()

play(--headless --scene levels/Sandbox.json --input inputs/SandboxWin.json --seconds 15)
if(NOT status EQUAL 0 OR NOT output MATCHES "outcome: won")
  message(FATAL_ERROR "the installed game did not win the sandbox (exit ${status}):\n${output}")
endif()
# Paths written from the top of a checkout, as the README spells them, are found too.
play(--headless --replay assets/replays/Sandbox.replay)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game's replay did not end as recorded (exit ${status}):\n${output}")
endif()

play(--make-shards glass Pane 1 0.05 1)
if(status EQUAL 0 OR NOT output MATCHES "is the installed game's")
  message(FATAL_ERROR "--make-shards wrote into the installed assets (exit ${status}):\n${output}")
endif()

# A windowed run (the off-screen video driver) keeps its preferences in the user data folder.
set(ENV{SDL_VIDEODRIVER} offscreen)
play(--frames 30 --mute)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game's windowed run failed (exit ${status}):\n${output}")
endif()
execute_process(COMMAND stat -c %a ${data}/chainfall OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "700" OR NOT EXISTS ${data}/chainfall/prefs.json)
  message(FATAL_ERROR "no preferences in the user data folder ${data}/chainfall (mode '${mode}'):\n${output}")
endif()

share_state(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the installed game wrote into ${share}:\nbefore:\n${before}\nafter:\n${after}")
endif()
file(GLOB written RELATIVE ${elsewhere} ${elsewhere}/*)
if(written)
  message(FATAL_ERROR "the installed game wrote into the folder it ran in: ${written}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
