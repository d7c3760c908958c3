# What cmake --install adds to the programs (ui/, cli/, diagramas/), the desktop
# entry and icons (ui/) and the bash completion (cli/): the man pages, the
# licence and the documents.
include(GNUInstallDirs)

# The components name the Debian package of each file (cmake/Pacotes.cmake),
# which carries the man pages compressed instead.
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/aquatab-cli.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual-cli)
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/man/aquatab-diagrama.1
  ${PROJECT_SOURCE_DIR}/docs/man/AquaTabr.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual-janela)

# README.md links its documents as docs/..., so they keep that folder.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/calculation.md
  ${PROJECT_SOURCE_DIR}/docs/accuracy.md
  ${PROJECT_SOURCE_DIR}/docs/window.png
  ${PROJECT_SOURCE_DIR}/docs/planilha.png
  ${PROJECT_SOURCE_DIR}/docs/aviso.png
  ${PROJECT_SOURCE_DIR}/docs/companheira-1366x768.png
  ${PROJECT_SOURCE_DIR}/docs/companheira-1600x900.png
  ${PROJECT_SOURCE_DIR}/docs/companheira-1920x1080.png
  ${PROJECT_SOURCE_DIR}/docs/companheira-2560x1440.png
  ${PROJECT_SOURCE_DIR}/docs/desenvolvimento.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT docs)
install(FILES ${PROJECT_SOURCE_DIR}/python/exemplos/dask_estados.py
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/python/exemplos COMPONENT docs)
# The figures of the accuracy statement.
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/precisao/desvio_cp.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/desvio_h.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/desvio_s.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/desvio_v.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/desvio_w.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/isobaras.png
  ${PROJECT_SOURCE_DIR}/docs/precisao/saturacao.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/precisao COMPONENT docs)
