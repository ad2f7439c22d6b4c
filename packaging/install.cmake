# What `cmake --install` lays out beside the programs (whose own install
# rules stand in their folders), and the Debian package that CPack makes of
# the same tree: `cpack -G DEB` in the build folder.
#
#   bin/                          mirtan zenkett trindlex strelkos strelko hpgl-to-png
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

install(FILES ${PROJECT_SOURCE_DIR}/mfpic/graphbase.mf DESTINATION "${PLOT_MFINPUTS_DIR}")

foreach(program IN LISTS PLOT_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  # bash-completion loads a command's completion from the file of its name.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/hpgl-plot-tools
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME ${program})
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
set(CPACK_PACKAGE_CONTACT "HP-GL plot tools maintainers <maintainers@users.noreply.c-seed-98840d24.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HP-GL plot viewer, METAFONT converter and DeskJet/LaserJet printers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Console programs for plot files in HP-GL, the Hewlett-Packard plotter
language: mirtan shows a plot on the screen (a window, or the terminal
itself); zenkett composes plots into pages and writes each page as one
METAFONT character for the MFPIC macros; trindlex prints composed pages on
an HP DeskJet in colour, strelkos and strelko on an HP LaserJet, as PCL
raster files or straight to a printer, and as new HP-GL files; hpgl-to-png
saves a plot as the viewer draws it as a PNG picture.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries of what the build linked (libc, libstdc++, libedit)
# come from dpkg-shlibdeps. SDL2 and libchafa are loaded only when a screen is
# shown (platform/screen_libraries.cpp), so dpkg-shlibdeps does not see them:
# they are named here, at the versions whose functions the programs call.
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
list(JOIN plot_screen_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "texlive-binaries, texlive-base")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/deb/postinst ${PROJECT_SOURCE_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
