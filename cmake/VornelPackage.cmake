# Installation and the Debian package.
#
# The executables and everything shipped with them (driver list, demo ROM
# sets, track lists, title file, default mixer file, themes) go into one
# read-only folder, lib/vornel; the player makes $XDG_DATA_HOME/vornel its
# program folder there and seeds it from that folder (see
# src/platform/program_folder.h). bin/ holds links to the executables.
set(VORNEL_INSTALL_FOLDER lib/vornel)

install(TARGETS vornel vornel-cli RUNTIME DESTINATION ${VORNEL_INSTALL_FOLDER})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/program/ DESTINATION ${VORNEL_INSTALL_FOLDER})
install(DIRECTORY ${VORNEL_PROGRAM_FOLDER}/roms/ DESTINATION ${VORNEL_INSTALL_FOLDER}/roms
    FILES_MATCHING PATTERN "*.zip")
# The demo themes' bitmaps are drawn at build time beside their colors.ini.
install(DIRECTORY ${VORNEL_PROGRAM_FOLDER}/themes/ DESTINATION ${VORNEL_INSTALL_FOLDER}/themes
    FILES_MATCHING PATTERN "*.bmp")
foreach(program vornel vornel-cli)
    install(CODE "
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
        file(CREATE_LINK ../${VORNEL_INSTALL_FOLDER}/${program}
             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" SYMBOLIC)")
endforeach()

set(desktop ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${desktop}/vornel.desktop DESTINATION share/applications)
install(FILES ${desktop}/org.vornel.Vornel.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop}/vornel.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${desktop}/vornel-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
        RENAME vornel.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vornel developers")
set(CPACK_PACKAGE_CONTACT "The Vornel developers <vornel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music player for the sound hardware of arcade games")
set(CPACK_PACKAGE_DESCRIPTION "Vornel boots a game's sound board from its ROM set and plays the songs of its \
sound test, with track lists, a per-channel mixer and WAV recording. Comes with a small built-in sound engine \
and invented demo games.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# Runtime dependencies come from Debian's own packages, found from the
# libraries the executables link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-noto-cjk")
include(CPack)
