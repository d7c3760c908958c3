# Debian packages through CPack (sh tools/pacotes): one package per front end,
# each from the components of its install rules, the dependencies found by
# dpkg-shlibdeps from the binaries.
#   aquatab          the window with its companion, desktop entry, icons, docs
#   aquatab-cli      the command line (no Qt)
#   python3-aquatab  the module for Debian's python3
# What only a package carries (copyright, changelog, compressed man pages) is
# left out of a plain cmake --install.
include(GNUInstallDirs)

set(AQUATAB_MANTENEDOR "AquaTab developers <aquatab@example.org>" CACHE STRING
    "Maintainer named in the Debian packages")
set(pacote_janela aquatab)
set(pacote_cli aquatab-cli)
set(pacote_python python3-aquatab)
set(deb_extras ${CMAKE_BINARY_DIR}/pacotes-extras)
file(MAKE_DIRECTORY ${deb_extras})

# Debian policy: a gzip -9n man page, a copyright file in the machine-readable
# format and a compressed changelog in each package's documentation folder.
string(TIMESTAMP data_pacote "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenca)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licenca}")
set(titular "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" texto_licenca "${licenca}")
string(REGEX REPLACE "\n\n" "\n.\n" texto_licenca "${texto_licenca}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" texto_licenca "${texto_licenca}")
string(STRIP "${texto_licenca}" texto_licenca)
file(WRITE ${deb_extras}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: aquatab

Files: *
Copyright: ${titular}
License: Expat
 ${texto_licenca}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

function(aquatab_gzip origem destino)
  execute_process(COMMAND gzip -9nc ${origem} OUTPUT_FILE ${destino} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${origem})
endfunction()

foreach(pacote IN ITEMS ${pacote_janela} ${pacote_cli} ${pacote_python})
  file(MAKE_DIRECTORY ${deb_extras}/${pacote})
  file(WRITE ${deb_extras}/${pacote}/changelog
"${pacote} (${PROJECT_VERSION}) stable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${AQUATAB_MANTENEDOR}  ${data_pacote}
")
  aquatab_gzip(${deb_extras}/${pacote}/changelog ${deb_extras}/${pacote}/changelog.gz)
endforeach()
foreach(pagina IN ITEMS aquatab-cli AquaTabr aquatab-diagrama)
  aquatab_gzip(${PROJECT_SOURCE_DIR}/docs/man/${pagina}.1 ${deb_extras}/${pagina}.1.gz)
endforeach()

install(FILES ${deb_extras}/copyright ${deb_extras}/${pacote_cli}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${pacote_cli} COMPONENT deb-cli EXCLUDE_FROM_ALL)
install(FILES ${deb_extras}/aquatab-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb-cli EXCLUDE_FROM_ALL)
install(FILES ${deb_extras}/copyright ${deb_extras}/${pacote_python}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${pacote_python} COMPONENT deb-python EXCLUDE_FROM_ALL)
set(componentes_janela "")
if(AQUATAB_QT)
  install(FILES ${deb_extras}/copyright ${deb_extras}/${pacote_janela}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${pacote_janela} COMPONENT deb-janela EXCLUDE_FROM_ALL)
  install(FILES ${deb_extras}/AquaTabr.1.gz ${deb_extras}/aquatab-diagrama.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb-janela EXCLUDE_FROM_ALL)
  set(componentes_janela janela docs deb-janela)
endif()
set(componentes_python "")
if(TARGET aquatab)
  set(componentes_python deb-python)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aquatab)
set(CPACK_PACKAGE_VENDOR "AquaTab")
set(CPACK_PACKAGE_CONTACT "${AQUATAB_MANTENEDOR}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL ${componentes_janela} cli deb-cli ${componentes_python})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/aquatab")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

foreach(par IN ITEMS janela:${pacote_janela} docs:${pacote_janela} deb-janela:${pacote_janela}
                    cli:${pacote_cli} deb-cli:${pacote_cli} deb-python:${pacote_python})
  string(REPLACE ":" ";" par "${par}")
  list(GET par 0 componente)
  list(GET par 1 grupo)
  string(TOUPPER ${componente} componente)
  set(CPACK_COMPONENT_${componente}_GROUP ${grupo})
endforeach()

string(TOUPPER ${pacote_janela} J)
string(TOUPPER ${pacote_cli} C)
string(TOUPPER ${pacote_python} P)
set(CPACK_DEBIAN_${J}_PACKAGE_NAME ${pacote_janela})
set(CPACK_DEBIAN_${J}_DESCRIPTION "properties of water and steam: the window
A desktop calculator of the thermodynamic properties of water and steam from
the triple point up to 190 bar and 1300 C, on the 1969 Helmholtz fundamental
equation solved by Newton iteration, with its diagrams window
(AquaTabr, aquatab-diagrama).")
set(CPACK_DEBIAN_${J}_PACKAGE_RECOMMENDS ${pacote_cli})
set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${pacote_cli})
set(CPACK_DEBIAN_${C}_DESCRIPTION "properties of water and steam: the command line
aquatab-cli computes single states, batches of CSV rows and steam tables of
water and steam from the 1969 Helmholtz fundamental equation, without Qt.
Its form diagrama runs aquatab-diagrama, from the package aquatab.")
set(CPACK_DEBIAN_${C}_PACKAGE_SUGGESTS ${pacote_janela})
set(CPACK_DEBIAN_${P}_PACKAGE_NAME ${pacote_python})
set(CPACK_DEBIAN_${P}_PACKAGE_SECTION python)
set(CPACK_DEBIAN_${P}_DESCRIPTION "properties of water and steam: the Python 3 module
The module aquatab computes states of water and steam, one at a time or over
numpy arrays in many threads, on the 1969 Helmholtz fundamental equation.")
if(TARGET aquatab)
  # The interpreter's version the module is built for: dpkg-shlibdeps sees no
  # libpython, and the module's file name holds the version.
  string(REPLACE "." ";" versao_python "${AQUATAB_PYTHON_VERSAO}")
  list(GET versao_python 0 maior)
  list(GET versao_python 1 menor)
  math(EXPR seguinte "${menor} + 1")
  set(CPACK_DEBIAN_${P}_PACKAGE_DEPENDS
      "python3 (>= ${maior}.${menor}~), python3 (<< ${maior}.${seguinte}), python3-numpy")
endif()
if(TARGET aquatab_oxt)
  # The functions AQUATAB and AQUATAB.PAR in Calc, over this module.
  set(CPACK_DEBIAN_${P}_PACKAGE_SUGGESTS "libreoffice-calc | libreoffice-calc-nogui, libreoffice-script-provider-python")
  string(APPEND CPACK_DEBIAN_${P}_DESCRIPTION "
With LibreOffice, the Calc functions AQUATAB and AQUATAB.PAR.")
endif()

include(CPack)
