# What a desktop and a distribution expect beside the two programs: the
# AppStream metainfo, the manual pages, the runner's bash completion, the
# Debian copyright and changelog, and the Debian package that carries all of
# it. The version comes from project() alone.

# The day the project version was released; moves with the version.
set(TAMSEVO_RELEASE_DATE 2026-12-25)
# Qt Charts is GPL-3 and FFTW GPL-2+, so the programs as built can only be
# handed on under the GPL, version 3.
set(TAMSEVO_LICENSE GPL-3.0-or-later)
# The project has no public address yet: a reserved example.org name stands
# for it, and the AppStream id is built from the same name. Whoever publishes
# it sets the addresses (and moves the id, with a <replaces> for the old one).
set(TAMSEVO_APPSTREAM_ID org.example.tamsevo)
set(TAMSEVO_HOMEPAGE "https://tamsevo.example.org" CACHE STRING "The project's home page, for the metainfo and the package")
set(TAMSEVO_SCREENSHOT_URL "${TAMSEVO_HOMEPAGE}/screenshot.png" CACHE STRING
    "Where software centres fetch the main window's screenshot (docs/screenshot.png)")
set(TAMSEVO_PACKAGE_MAINTAINER "Tamsevo developers <maintainers@tamsevo.example.org>" CACHE STRING
    "The Debian package's maintainer")

set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(data_build_dir ${CMAKE_CURRENT_BINARY_DIR}/data)

# The dates the changelog and the manual pages carry, so that two builds of one
# version are the same file for file.
execute_process(COMMAND date -u -R -d ${TAMSEVO_RELEASE_DATE}
                OUTPUT_VARIABLE TAMSEVO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u +%s -d ${TAMSEVO_RELEASE_DATE}
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(metainfo ${data_build_dir}/${TAMSEVO_APPSTREAM_ID}.metainfo.xml)
configure_file(${data_dir}/tamsevo.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages are written by help2man from the built programs' --help, so
# every option the programs know is in them; the .h2m files add what --help
# does not say (exit statuses, files, examples).
find_program(HELP2MAN help2man REQUIRED)
set(manuals)
foreach(program tamsevo tamsevo-run)
  set(page ${data_build_dir}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_build_dir}/man
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
            ${HELP2MAN} --no-info --no-discard-stderr
            --include=${data_dir}/man/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program} ${data_dir}/man/${program}.h2m
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND manuals ${page}.gz)
endforeach()
add_custom_target(manuals ALL DEPENDS ${manuals})
install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's completion from this folder by the
# command's name, the first time it is completed.
install(FILES ${data_dir}/bash-completion/tamsevo-run DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

string(SUBSTRING ${TAMSEVO_RELEASE_DATE} 0 4 TAMSEVO_RELEASE_YEAR)
configure_file(${data_dir}/debian/copyright.in ${data_build_dir}/copyright @ONLY)
configure_file(${data_dir}/debian/changelog.in ${data_build_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${data_build_dir}/changelog.gz
  COMMAND gzip -9nkf ${data_build_dir}/changelog
  DEPENDS ${data_build_dir}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${data_build_dir}/changelog.gz)
install(FILES ${data_build_dir}/copyright ${data_build_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build folder. The package installs under /usr whatever
# CMAKE_INSTALL_PREFIX says, and its dependencies are those of the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsevo)
set(CPACK_PACKAGE_VENDOR "The Tamsevo developers")
set(CPACK_PACKAGE_CONTACT "${TAMSEVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive one-dimensional FDTD pulse simulator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tamsevo shows an electromagnetic pulse travelling along a line of 3000 cells:
the electric field as coloured bars, the magnetic field as a curve over them,
the dielectric profile beneath. Dielectric layers are drawn with the mouse and
the source is designed in the Wave Generator. Its lab probes cells, records
their traces and measures reflection and transmission spectra beside the exact
theory of the grid.
.
tamsevo-run runs the same line without a window, for scripts and teaching.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAMSEVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAMSEVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' icon is drawn by Qt's SVG plugin, which nothing links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(${CMAKE_CURRENT_LIST_DIR}/python.cmake)
include(CPack)
