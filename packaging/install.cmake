# Desktop integration, included from the top-level CMakeLists.txt: the menu entry, the icon it
# shows at the sizes a desktop asks for, the software-centre description and the manual page.
include(GNUInstallDirs)

# The project's public identity. Quillmark has no public home yet, so both default to the
# reserved .example domain: software centres take the ID as the program's name for good, and
# they fetch the screenshot from the web, never from the package. Set both once it has one.
set(QUILL_APP_ID "org.example.Quillmark" CACHE STRING "The AppStream component ID")
set(QUILL_HOMEPAGE "https://quillmark.example" CACHE STRING "Where the project is published")
set(QUILL_SCREENSHOT_URL "${QUILL_HOMEPAGE}/docs/screenshot.png")

set(QUILL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${QUILL_PACKAGING_DIR}/quillmark.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${QUILL_APP_ID}.metainfo.xml @ONLY)
configure_file(${QUILL_PACKAGING_DIR}/quillmark.1 ${CMAKE_BINARY_DIR}/packaging/quillmark.1 @ONLY)

install(FILES ${QUILL_PACKAGING_DIR}/quillmark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${QUILL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quillmark.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The 48 px icon is the one built into the program; assets/make_icon.py renders the same drawing
# at the other sizes.
foreach(size 16 32 48 256)
  if(size EQUAL 48)
    set(icon ${QUILL_PACKAGING_DIR}/../assets/embed/icon.png)
  else()
    set(icon ${QUILL_PACKAGING_DIR}/icons/quillmark-${size}.png)
  endif()
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillmark.png)
endforeach()
