# `cmake --install`: the build tree's layout under <prefix>/lib/vantrel, and the
# commands, desktop entries, icons, MIME type, AppStream metadata, manual pages
# and shell completion in their usual places under <prefix>. Nothing installed
# holds the prefix: the programs find their tools beside themselves, so an
# installed tree still works when moved.
include(GNUInstallDirs)

# The programs tell an installation from a build tree by their folder ending in
# lib/vantrel with share/applications two levels up (common/desktop/app_registration).
set(VANTREL_INSTALL_SUITEDIR lib/vantrel)
if(NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "CMAKE_INSTALL_DATADIR is not \"share\": installed programs will not find "
                  "their desktop entries and will write their own into each user's home")
endif()
set(VANTREL_RELEASE_DATE 2026-12-14)
set(VANTREL_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
set(VANTREL_GENERATED ${CMAKE_BINARY_DIR}/install-files)

# Directories an installation creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- The suite's own folder ----------------------------------------------------
install(TARGETS Corvina Pellary corvina-cli regsvr shellhost
  RUNTIME DESTINATION ${VANTREL_INSTALL_SUITEDIR})
install(TARGETS CorvinaShell PellaryShell
  LIBRARY DESTINATION ${VANTREL_INSTALL_SUITEDIR} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(vantrel_tools Tulmek Sarvit)
if(TARGET Quenby)
  list(APPEND vantrel_tools Quenby)
endif()
install(TARGETS ${vantrel_tools} RUNTIME DESTINATION ${VANTREL_INSTALL_SUITEDIR}/Orvane)
file(GLOB vantrel_presets CONFIGURE_DEPENDS ${VANTREL_RESOURCES}/presets/*.preset)
install(FILES ${vantrel_presets} DESTINATION ${VANTREL_INSTALL_SUITEDIR}/Orvane/Presets)

# --- Commands on the PATH: relative links, so the tree stays movable ----------
foreach(pair corvina=Corvina pellary=Pellary corvina-cli=corvina-cli)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 command)
  list(GET pair 1 program)
  file(RELATIVE_PATH target /${CMAKE_INSTALL_BINDIR} /${VANTREL_INSTALL_SUITEDIR}/${program})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}\")
    message(STATUS \"Installing: \${link} -> ${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")
endforeach()

# --- The desktop's files -----------------------------------------------------
install(FILES
  ${VANTREL_RESOURCES}/desktop/org.vantrel.Corvina.desktop
  ${VANTREL_RESOURCES}/desktop/org.vantrel.Pellary.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES
  ${VANTREL_RESOURCES}/icons/org.vantrel.Corvina.svg
  ${VANTREL_RESOURCES}/icons/org.vantrel.Pellary.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VANTREL_RESOURCES}/mime/vantrel-pellary-playlist.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
set(VANTREL_VERSION ${PROJECT_VERSION})
foreach(app Corvina Pellary)
  configure_file(${VANTREL_RESOURCES}/metainfo/org.vantrel.${app}.metainfo.xml.in
    ${VANTREL_GENERATED}/org.vantrel.${app}.metainfo.xml @ONLY)
  install(FILES ${VANTREL_GENERATED}/org.vantrel.${app}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()
install(FILES ${VANTREL_RESOURCES}/completion/corvina-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# --- Manual pages and the package's documents, compressed as Debian ships them -
find_program(GZIP_PROGRAM gzip REQUIRED)
set(vantrel_gzipped)
foreach(pair man/corvina.1=corvina.1.gz man/pellary.1=pellary.1.gz man/corvina-cli.1=corvina-cli.1.gz
             debian/changelog=changelog.gz)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 output)
  # -n keeps the name and time out of the archive: the same page gives the same bytes.
  add_custom_command(OUTPUT ${VANTREL_GENERATED}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_GENERATED}
    COMMAND ${GZIP_PROGRAM} -9nc ${VANTREL_RESOURCES}/${source} > ${VANTREL_GENERATED}/${output}
    DEPENDS ${VANTREL_RESOURCES}/${source}
    VERBATIM)
  list(APPEND vantrel_gzipped ${VANTREL_GENERATED}/${output})
endforeach()
add_custom_target(vantrel_install_files ALL DEPENDS ${vantrel_gzipped})
install(FILES
  ${VANTREL_GENERATED}/corvina.1.gz ${VANTREL_GENERATED}/pellary.1.gz ${VANTREL_GENERATED}/corvina-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VANTREL_RESOURCES}/debian/copyright ${VANTREL_GENERATED}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

# Everything the rules above install, without the tests: what scripts/package builds.
add_custom_target(vantrel_installables)
add_dependencies(vantrel_installables Corvina Pellary corvina-cli regsvr shellhost CorvinaShell PellaryShell
  ${vantrel_tools} vantrel_presets vantrel_install_files)

include(${CMAKE_CURRENT_LIST_DIR}/VantrelPackage.cmake)
