# What `cmake --install` puts in place, and the packages CPack makes of it.
include(GNUInstallDirs)

install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  set(app_id example.glimmora.Glimmora)
  set(linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)
  install(FILES ${linux_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${linux_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${linux_dir}/glimmora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${linux_dir}/icon-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
  endforeach()

  # Debian's policy wants manual pages and changelogs compressed, reproducibly (no name or time).
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/glimmora.1.gz)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND sh -c "gzip -9n -c '${linux_dir}/glimmora.1' > '${man_page}'"
    DEPENDS ${linux_dir}/glimmora.1 VERBATIM)
  add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9n -c '${linux_dir}/changelog' > '${changelog}'"
    DEPENDS ${linux_dir}/changelog VERBATIM)
  add_custom_target(glimmora_docs ALL DEPENDS ${man_page} ${changelog})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${changelog} ${linux_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glimmora)
endif()

set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VENDOR "Vistrelle")
set(CPACK_PACKAGE_CONTACT "Glimmora developers <support@glimmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture frame for the desktop")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://glimmora.example/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# WebP pictures are read by a Qt plugin, which the computed dependencies cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line of the package's description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glimmora shows the photos of the folders you pick, one at a time, in a small
borderless, always-on-top, translucent window that fits itself to each photo,
snaps to the edges of the screen and remembers its place. It lives in the
system tray, with an options dialog for the folders, the slide interval, the
order, the transparency and the frame's size.")

include(CPack)
