# The Debian package, made by CPack from the install rules (scripts/package-deb builds it):
# velmora_<version>_amd64.deb, installing under /usr. The libraries it links are found by
# dpkg-shlibdeps; what Qt loads by name at run time is named here: the QML modules the views
# import and those they pull in. The package's files are all it leaves: its only maintainer
# scripts are CPack's ldconfig calls for libraries under /usr/lib, which create no file.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR ${VELMORA_COMPANY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELMORA_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion of an ARK: Survival Ascended community")
set(CPACK_PACKAGE_DESCRIPTION "Signs a member in with Discord, keeps their online card session \
alive (heartbeats, a points claim every 30 minutes of counted time, paused while in the game) and \
shows their card: ranks, points, play time, who is online, reward boxes, points history and tribe \
decay.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine and its plug-ins are the package's own, beside the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(velmora_qml_modules
    qml6-module-qtquick
    qml6-module-qtquick-controls
    qml6-module-qtquick-templates
    qml6-module-qtquick-layouts
    qml6-module-qtquick-shapes
    qml6-module-qtquick-window
    qml6-module-qtqml-workerscript
)
list(JOIN velmora_qml_modules ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Wayland sessions draw natively with Qt's Wayland plug-in (X11 otherwise); the card's texts are
# Thai; its symbols come with the app, but the 🎉 of its messages is a colour emoji, which only an
# emoji font draws (a minimal Debian 12 shows a box). A Secret Service keeps the member's token:
# GNOME's keyring, or the desktop's own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-thai-tlwg, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")

include(CPack)
