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

# The time every file of the packages carries: the last commit's, so that two
# builds of one commit are the same bytes wherever and whenever they are
# made; a build that sets SOURCE_DATE_EPOCH itself (Debian's) keeps its own,
# and a tree that is no git checkout takes the release date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TAMSEVO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CMAKE_CURRENT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE TAMSEVO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0 OR NOT TAMSEVO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(TAMSEVO_SOURCE_DATE_EPOCH ${release_epoch})
  endif()
endif()

set(metainfo ${data_build_dir}/${TAMSEVO_APPSTREAM_ID}.metainfo.xml)
configure_file(${data_dir}/tamsevo.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)

# The icon at the sizes of the hicolor theme beside the SVG, drawn from it at
# build time: a menu or a panel that takes no SVG shows the same picture. The
# 16 pixel one has a drawing of its own on that grid, crisp where the big
# one, scaled down, blurs.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size 16 24 32 48 64 128 256)
  set(icon ${data_build_dir}/icons/${size}x${size}/tamsevo.png)
  set(drawing ${CMAKE_CURRENT_SOURCE_DIR}/app/tamsevo.svg)
  if(size EQUAL 16)
    set(drawing ${CMAKE_CURRENT_SOURCE_DIR}/app/tamsevo-16.svg)
  endif()
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_build_dir}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${icon} ${drawing}
    DEPENDS ${drawing}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT program)
endforeach()
add_custom_target(icons ALL DEPENDS ${icons})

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
install(FILES ${data_build_dir}/man/tamsevo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${data_build_dir}/man/tamsevo-run.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runner)

# bash-completion loads a command's completion from this folder by the
# command's name, the first time it is completed. One file serves both
# programs, each package holding it under its program's name.
foreach(program tamsevo tamsevo-run)
  set(component program)
  if(program STREQUAL tamsevo-run)
    set(component runner)
  endif()
  install(FILES ${data_dir}/bash-completion/tamsevo DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${program} COMPONENT ${component})
endforeach()

# The compiler's notes (.comment) are no part of a program: taken out of the
# installed binaries, which CPack then strips.
find_program(OBJCOPY objcopy REQUIRED)
foreach(program tamsevo tamsevo-run)
  set(component program)
  if(program STREQUAL tamsevo-run)
    set(component runner)
  endif()
  install(CODE "execute_process(COMMAND \"${OBJCOPY}\" --remove-section=.comment
                                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                                 COMMAND_ERROR_IS_FATAL ANY)"
          COMPONENT ${component})
endforeach()

string(SUBSTRING ${TAMSEVO_RELEASE_DATE} 0 4 TAMSEVO_RELEASE_YEAR)
configure_file(${data_dir}/debian/copyright.in ${data_build_dir}/copyright @ONLY)
configure_file(${data_dir}/debian/changelog.in ${data_build_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${data_build_dir}/changelog.gz
  COMMAND gzip -9nkf ${data_build_dir}/changelog
  DEPENDS ${data_build_dir}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${data_build_dir}/changelog.gz)
# Each package carries the copyright and the changelog in its own folder.
install(FILES ${data_build_dir}/copyright ${data_build_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamsevo COMPONENT program)
install(FILES ${data_build_dir}/copyright ${data_build_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamsevo-run COMPONENT runner)

# cpack -G DEB in the build folder: one package per component, tamsevo-run
# (the runner and the examples, no Qt) and tamsevo (the program and the
# desktop's files), which depends on it. The packages install under /usr
# whatever CMAKE_INSTALL_PREFIX says, and their dependencies are those of
# their binaries. Another component sets its own CPACK_DEBIAN_<NAME>_*
# variables and adds itself to CPACK_COMPONENTS_ALL before include(CPack).
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runner program)
set(CPACK_PACKAGE_NAME tamsevo)
set(CPACK_PACKAGE_VENDOR "The Tamsevo developers")
set(CPACK_PACKAGE_CONTACT "${TAMSEVO_PACKAGE_MAINTAINER}")
# Each package's description begins with its own summary line, so no
# CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it before both.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAMSEVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAMSEVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The packages' folders get one mode whatever the umask of the build.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packagefolders.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_RUNNER_PACKAGE_NAME tamsevo-run)
set(CPACK_DEBIAN_RUNNER_PACKAGE_SHLIBDEPS ON)
# MP4 and WebP animations are written by ffmpeg.
set(CPACK_DEBIAN_RUNNER_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_COMPONENT_RUNNER_DESCRIPTION "interactive one-dimensional FDTD pulse simulator - headless runner
tamsevo-run runs Tamsevo's line of 3000 cells without a window, for scripts
and teaching: dielectric profiles, sources, probes and their traces,
reflection and transmission spectra beside the exact theory of the grid, and
animations of the pulse for slides. It needs no display and no Qt.
.
The package holds the examples of the lab's setups too.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tamsevo)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# The windows' icon is drawn by Qt's SVG plugin, which nothing links; the
# runner is the program's own, of the same version.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "tamsevo-run (= ${PROJECT_VERSION}), libqt6svg6")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS ffmpeg)
# Qt's own dialogs in the user's language, beside the program's translations.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "interactive one-dimensional FDTD pulse simulator
Tamsevo shows an electromagnetic pulse travelling along a line of 3000 cells:
the electric field as coloured bars, the magnetic field as a curve over them,
the dielectric profile beneath. Dielectric layers are drawn with the mouse and
the source is designed in the Wave Generator. Its lab probes cells, records
their traces and measures reflection and transmission spectra beside the exact
theory of the grid.")

# The archives' times, set inside cpack, which reads SOURCE_DATE_EPOCH.
set(CPACK_PROJECT_CONFIG_FILE ${data_build_dir}/cpackproject.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{SOURCE_DATE_EPOCH} ${TAMSEVO_SOURCE_DATE_EPOCH})\n")

# The Python module's package, python3-tamsevo, a component of its own.
include(${CMAKE_CURRENT_LIST_DIR}/python.cmake)
include(CPack)
