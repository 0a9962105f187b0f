# The Debian package, built by scripts/package with CPack from the install rules:
# vantrel_<version>_<arch>.deb for /usr, its dependencies computed from the
# binaries by dpkg-shlibdeps. Desktop entries, icons and the MIME type need no
# maintainer scripts: desktop-file-utils, hicolor-icon-theme and shared-mime-info
# refresh their caches through their file triggers on these folders.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel developers")
set(CPACK_PACKAGE_CONTACT "Vantrel developers <support@vantrel.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video converter and playlist media player")
set(CPACK_PACKAGE_DESCRIPTION "\
Vantrel is a media suite of two desktop programs and a command-line converter.

Corvina converts video and audio files in batches into 57 formats for
computers, phones, players, the web and audio only, each with ready presets
that can be tuned and kept. It converts parts of files, changes their volume,
and plays the results or powers the computer off when a batch ends.

corvina-cli converts with the same formats and presets from a terminal or a
script.

Pellary is a playlist-based media player: video and audio files, folders and
playlists (.play, .m3u, .pls) play in its window beside a playlist shown as
thumbnails or as a list, and the playlist is kept from one run to the next.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.vantrel.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds ".play" and the types of the file list through the shared MIME
# database; links and folders open through xdg-open; TIFF pictures (thumbnails,
# artwork) load through Qt's plug-in, which no binary links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, xdg-utils, hicolor-icon-theme, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
