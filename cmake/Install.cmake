# What `cmake --install` puts where, in two components: "lumora" (the app, lumora-cli and their desktop
# integration) and "lumora-server" (the backend and the demo catalog it can be seeded with). The Debian
# packages (debian/, scripts/package) are made from these.

install(TARGETS lumora lumora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lumora)
install(TARGETS lumora-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lumora-server)

# Desktop entry, icons and AppStream metadata, all named by the app id.
# Where the AppStream screenshots are published (the tour's docs/screenshots).
set(LUMORA_WEBSITE "https://lumora.example" CACHE STRING "The project's web address")
set(LUMORA_BIN lumora)
configure_file(${CMAKE_SOURCE_DIR}/resources/lumora.desktop
  ${CMAKE_BINARY_DIR}/install/${LUMORA_APP_ID}.desktop @ONLY)
# The same entry for a build run from its folder (scripts/run registers it for lumora:// links).
set(LUMORA_BIN ${CMAKE_BINARY_DIR}/src/lumora)
configure_file(${CMAKE_SOURCE_DIR}/resources/lumora.desktop
  ${CMAKE_BINARY_DIR}/desktop-dev/${LUMORA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/lumora.metainfo.xml
  ${CMAKE_BINARY_DIR}/install/${LUMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/${LUMORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT lumora)
install(FILES ${CMAKE_BINARY_DIR}/install/${LUMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT lumora)
# Drawn by tools/icon-art and kept in the tree like the other artwork.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT lumora)

# The administrator's backend configuration; the app reads it when LUMORA_BACKEND_CONFIG is unset.
install(FILES ${CMAKE_SOURCE_DIR}/resources/backend.json
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/lumora COMPONENT lumora)

install(FILES ${CMAKE_SOURCE_DIR}/docs/man/lumora.1 ${CMAKE_SOURCE_DIR}/docs/man/lumora-cli.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT lumora)
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/lumora-server.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT lumora-server)

# The demo catalog: the bundle and the covers and banners it names (its "mediaDir" is beside it).
install(FILES ${CMAKE_SOURCE_DIR}/resources/demo-bundle.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora-server COMPONENT lumora-server)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/media
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora-server COMPONENT lumora-server)
