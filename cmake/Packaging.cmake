# The Debian package: cpack -G DEB in the build folder (or the "package"
# target). Run-time dependencies are read from the binary by dpkg-shlibdeps;
# files are stripped. The man page, changelog and copyright go where Debian
# wants them, compressed.

set(KORIMAX_MAINTAINER "korimax-menu maintainers <maintainers@users.noreply.c-seed-fb3e1a65.example>")

# Compressed documentation, reproducibly (no name or time in the gzip header).
set(korimax_doc_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${korimax_doc_dir}/changelog.in @ONLY)
function(korimax_gzip source name)
  add_custom_command(
    OUTPUT ${korimax_doc_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${korimax_doc_dir}/${name}
    COMMAND gzip -9 -n -f ${korimax_doc_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()
korimax_gzip(${PROJECT_SOURCE_DIR}/docs/korimax-menu.1 korimax-menu.1)
korimax_gzip(${korimax_doc_dir}/changelog.in changelog)
add_custom_target(package_docs ALL
  DEPENDS ${korimax_doc_dir}/korimax-menu.1.gz ${korimax_doc_dir}/changelog.gz)

include(GNUInstallDirs)
install(FILES ${korimax_doc_dir}/korimax-menu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${korimax_doc_dir}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/korimax-menu.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
        RENAME io.github.korimax.menu.metainfo.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korimax-menu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORIMAX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "start-up menu of the KORIMAX CD-ROM of October 2003")
set(CPACK_PACKAGE_DESCRIPTION
    "The picture menu of the KORIMAX CD-ROM, October 2003 issue, first disc,\n\
rebuilt so that it runs on a Linux desktop from the disc or a copy of it:\n\
the software lists with their installer (LZH and ZIP archives unpacked by\n\
the program, set-up programs through Wine), the wallpaper and photo viewers\n\
that put the shown picture on the clipboard, and the digital-novel corner.\n\
korimax-menu --check tells whether a copy of the disc is whole.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive and libjpeg are loaded when the first archive is read and the
# first JPEG picture decoded, liblhasa when an LZH archive uses a method
# libarchive lacks, so the scan of the binary's libraries does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13 (>= 3.2), liblhasa0, libjpeg62-turbo")
# Japanese faces for the menu's texts, the desktop opener for documents and
# folders, Qt's own translations for its dialogs; Wine for the disc's programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, xdg-utils, qt6-translations-l10n")
# Wine for the disc's programs; MAME's chdman to open CHD images.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, mame-tools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
