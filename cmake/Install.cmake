# Installing and packaging the game (included by CMakeLists.txt).
#
#   cmake --install build/release --prefix /usr --component chainfall
#
# puts chainfall in PREFIX/bin, a copy of assets/ in PREFIX/share/chainfall/assets (where the
# executable looks for it, from its own folder: Assets::kInstalledRoot, so these folders are spelled
# out rather than taken from GNUInstallDirs), a desktop entry in PREFIX/share/applications and the
# icons drawn by dist/icon.py in PREFIX/share/icons/hicolor. `cpack -G DEB` in a build folder makes
# the Debian package of the same files (scripts/package).

set(CHAINFALL_COMPONENT chainfall)
install(TARGETS chainfall RUNTIME DESTINATION bin COMPONENT ${CHAINFALL_COMPONENT})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/chainfall/assets
  COMPONENT ${CHAINFALL_COMPONENT})
install(FILES ${CMAKE_SOURCE_DIR}/dist/chainfall.desktop DESTINATION share/applications
  COMPONENT ${CHAINFALL_COMPONENT})
file(GLOB CHAINFALL_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/dist/icons CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/dist/icons/*)
foreach(size ${CHAINFALL_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/${size}/chainfall.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT ${CHAINFALL_COMPONENT})
endforeach()
# Installing needs only the game built, not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The installed game, run from another folder with bare asset paths, wins the sandbox and writes
# nothing into its share folder (not in the ThreadSanitizer build, which makes the physics tests only).
if(NOT CHAINFALL_TSAN)
  add_test(NAME Install.InstalledGameRunsFromAnyFolder
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DCOMPONENT=${CHAINFALL_COMPONENT}
      -DSCRATCH=${CMAKE_BINARY_DIR}/install-test -P ${CMAKE_SOURCE_DIR}/cmake/InstalledGameTest.cmake)
  # The sanitizer build's game keeps the GL driver loaded, as the other tests do.
  set_tests_properties(Install.InstalledGameRunsFromAnyFolder PROPERTIES TIMEOUT 300
    ENVIRONMENT "${CHAINFALL_TEST_ENVIRONMENT}")
endif()

set(CPACK_PACKAGE_NAME chainfall)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Chainfall developers <chainfall@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics game: steer a falling chain of ragdoll people")
set(CPACK_PACKAGE_DESCRIPTION "You steer a falling chain of ragdoll people down a level of obstacles \
by dragging sideways. Free people join the chain; blades, saws, explosives and glass kill them; \
trampolines and blowers throw them; a finish zone wins the level.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${CHAINFALL_COMPONENT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries it links (Bullet, SDL2, epoxy, ImGui, the C++ runtime) are found by
# dpkg-shlibdeps; what it loads at run time is named here: the OpenGL libraries that SDL and epoxy
# open, and the text font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
