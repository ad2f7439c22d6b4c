# What `cmake --install` lays out beside the programs (whose own install
# rules stand in their folders), and the Debian package that CPack makes of
# the same tree: `cpack -G DEB` in the build folder.
#
#   bin/                          mirtan zenkett trindlex strelkos strelko hpgl-to-png
#                                 hpgl-convert (where cairo was found)
#   share/man/man1/               one page per program
#   share/bash-completion/completions/   plot-file completion, one file per program
#   share/texmf/metafont/hpgl-plot-tools/graphbase.mf
#   share/doc/hpgl-plot-tools/examples/  the sample plots and scripted dialogs

set(PLOT_PACKAGE_NAME hpgl-plot-tools)

# METAFONT finds graphbase.mf without any setting when it lies in a texmf tree
# that kpathsea searches: prefix/share/texmf is the local tree for the prefix
# /usr/local and the distribution's tree for /usr. Another prefix may name
# its own tree here (for example ~/texmf).
set(PLOT_TEXMF_DIR "${CMAKE_INSTALL_DATADIR}/texmf" CACHE STRING
    "texmf tree that receives graphbase.mf, relative to the prefix or absolute")
set(PLOT_MFINPUTS_DIR "${PLOT_TEXMF_DIR}/metafont/${PLOT_PACKAGE_NAME}")

set(PLOT_PROGRAMS mirtan zenkett trindlex strelkos strelko hpgl-to-png)
if(TARGET hpgl-convert)
  list(APPEND PLOT_PROGRAMS hpgl-convert)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/mfpic/graphbase.mf DESTINATION "${PLOT_MFINPUTS_DIR}")

# The maintainer named in the package, its changelog and copyright file:
# -DPLOT_PACKAGE_MAINTAINER="Name <address>", else Debian's DEBFULLNAME and
# DEBEMAIL, else the identity git gives the source tree.
if(NOT PLOT_PACKAGE_MAINTAINER)
  set(plot_maintainer "")
  if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(plot_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    find_program(PLOT_GIT_PROGRAM git)
    if(PLOT_GIT_PROGRAM)
      execute_process(COMMAND ${PLOT_GIT_PROGRAM} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE plot_git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${PLOT_GIT_PROGRAM} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE plot_git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(plot_git_name AND plot_git_email)
        set(plot_maintainer "${plot_git_name} <${plot_git_email}>")
      endif()
    endif()
  endif()
  if(NOT plot_maintainer)
    set(plot_maintainer "HP-GL plot tools maintainers <maintainers@localhost>")
    message(STATUS "No maintainer known for the package: set PLOT_PACKAGE_MAINTAINER")
  endif()
  set(PLOT_PACKAGE_MAINTAINER "${plot_maintainer}" CACHE STRING "Maintainer of the Debian package, Name <address>")
endif()

# Man pages and the Debian changelog go compressed, as the distribution
# keeps them (gzip -n: no name or time inside, so a build is reproducible).
find_program(PLOT_GZIP_PROGRAM gzip REQUIRED)
set(plot_doc_build_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/changelog.in ${plot_doc_build_dir}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/copyright.in ${plot_doc_build_dir}/copyright @ONLY)
set(plot_compressed_files)
foreach(page IN LISTS PLOT_PROGRAMS)
  list(APPEND plot_compressed_files ${plot_doc_build_dir}/${page}.1.gz)
  add_custom_command(OUTPUT ${plot_doc_build_dir}/${page}.1.gz
                     COMMAND ${PLOT_GZIP_PROGRAM} -n -9 -c ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
                             > ${plot_doc_build_dir}/${page}.1.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 VERBATIM)
  install(FILES ${plot_doc_build_dir}/${page}.1.gz DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()
add_custom_command(OUTPUT ${plot_doc_build_dir}/changelog.gz
                   COMMAND ${PLOT_GZIP_PROGRAM} -n -9 -c ${plot_doc_build_dir}/changelog
                           > ${plot_doc_build_dir}/changelog.gz
                   DEPENDS ${plot_doc_build_dir}/changelog VERBATIM)
list(APPEND plot_compressed_files ${plot_doc_build_dir}/changelog.gz)
add_custom_target(plot_compressed_docs ALL DEPENDS ${plot_compressed_files})
install(FILES ${plot_doc_build_dir}/changelog.gz ${plot_doc_build_dir}/copyright
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${PLOT_PACKAGE_NAME}")

# bash-completion loads a command's completion from the file of its name:
# one file, under the first program's name, and a link to it for each other.
set(plot_completion_dir "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
list(GET PLOT_PROGRAMS 0 plot_completion_file)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/hpgl-plot-tools
        DESTINATION "${plot_completion_dir}" RENAME ${plot_completion_file})
foreach(program IN LISTS PLOT_PROGRAMS)
  if(NOT program STREQUAL plot_completion_file)
    install(CODE "
      set(plot_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${plot_completion_dir}/${program}\")
      if(IS_ABSOLUTE \"${plot_completion_dir}\")
        set(plot_link \"\$ENV{DESTDIR}${plot_completion_dir}/${program}\")
      endif()
      message(STATUS \"Installing: \${plot_link} -> ${plot_completion_file}\")
      file(CREATE_LINK ${plot_completion_file} \"\${plot_link}\" SYMBOLIC)")
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/samples/font-sheet.plt ${PROJECT_SOURCE_DIR}/samples/labels.plt
              ${PROJECT_SOURCE_DIR}/samples/lines.plt ${PROJECT_SOURCE_DIR}/samples/pic.plt
              ${PROJECT_SOURCE_DIR}/samples/usmap.plt ${PROJECT_SOURCE_DIR}/samples/zenkett-answers.txt
              ${PROJECT_SOURCE_DIR}/samples/trindlex-answers.txt
              ${PROJECT_SOURCE_DIR}/samples/strelkos-answers.txt
              ${PROJECT_SOURCE_DIR}/samples/strelko-answers.txt
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${PLOT_PACKAGE_NAME}/examples")

# A texmf tree under /usr/local is searched through its file database (ls-R)
# only, so the database is made anew after a direct install. Not for a staged
# install (DESTDIR, or CPack's staging tree): there the package's postinst
# does it on the target machine.
set(plot_refresh_texmf_code [[
  set(plot_texmf_tree "${CMAKE_INSTALL_PREFIX}/@PLOT_TEXMF_DIR@")
  if(IS_ABSOLUTE "@PLOT_TEXMF_DIR@")
    set(plot_texmf_tree "@PLOT_TEXMF_DIR@")
  endif()
  find_program(plot_mktexlsr NAMES mktexlsr texhash)
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/" AND plot_mktexlsr)
    message(STATUS "Refreshing the TeX file database of ${plot_texmf_tree}")
    execute_process(COMMAND "${plot_mktexlsr}" "${plot_texmf_tree}" RESULT_VARIABLE plot_status
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT plot_status EQUAL 0)
      message(WARNING "${plot_mktexlsr} ${plot_texmf_tree} failed: run it as the owner of that tree "
                      "so that METAFONT finds graphbase.mf")
    endif()
  endif()
]])
string(CONFIGURE "${plot_refresh_texmf_code}" plot_refresh_texmf_code @ONLY)
install(CODE "${plot_refresh_texmf_code}")

# --- Debian package ------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PLOT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PLOT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HP-GL plot viewer, METAFONT converter and DeskJet/LaserJet printers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Console programs for plot files in HP-GL, the Hewlett-Packard plotter
language: mirtan shows a plot on the screen (a window, or the terminal
itself); zenkett composes plots into pages and writes each page as one
METAFONT character for the MFPIC macros; trindlex prints composed pages on
an HP DeskJet in colour, strelkos and strelko on an HP LaserJet, as PCL
raster files or straight to a printer, and as new HP-GL files; hpgl-to-png
saves a plot as the viewer draws it as a PNG picture; hpgl-convert writes
plots as PDF, SVG, EPS or PNG pictures at any size.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries of what the build linked (libc, libstdc++, libedit)
# come from dpkg-shlibdeps. SDL2 and libchafa are loaded only when a screen is
# shown (platform/screen_libraries.cpp), and cairo only when hpgl-convert
# makes an EPS or PNG (convert/cairo_library.cpp), so dpkg-shlibdeps does not
# see them: they are named here, at the versions whose functions the
# programs call.
# METAFONT is only needed to compile zenkett's output: texlive-binaries has
# mf, texlive-base its plain base and the printer modes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(plot_screen_depends)
if(TARGET PkgConfig::SDL2)
  list(APPEND plot_screen_depends "libsdl2-2.0-0 (>= 2.0.12)")
endif()
if(TARGET PkgConfig::CHAFA)
  list(APPEND plot_screen_depends "libchafa0 (>= 1.6.0)")
endif()
if(TARGET hpgl-convert)
  list(APPEND plot_screen_depends "libcairo2 (>= 1.16.0)")
endif()
list(JOIN plot_screen_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "texlive-binaries, texlive-base")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/deb/postinst ${PROJECT_SOURCE_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
