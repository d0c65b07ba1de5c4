# The installed app on Linux. Everything the build tree runs from goes into one private folder,
# lib/velmora/, laid out as the tree is (the host, the engine and its plug-ins side by side, the
# application module and its assets in data/), so that the programs find their libraries through
# $ORIGIN and the host its data/ beside itself, wherever the prefix is. On the PATH go links to
# the two programs; the desktop entry, the icon and the AppStream metainfo go where desktops and
# software centres look for them.

set(velmora_private_dir lib/velmora)

install(TARGETS velmora velmora-session
    RUNTIME DESTINATION ${velmora_private_dir})
install(TARGETS velmora_engine velmora_connectivity_plugin velmora_screen_info_plugin
        velmora_url_launcher_plugin velmora_window_manager_plugin velmora_tray_plugin
    LIBRARY DESTINATION ${velmora_private_dir})
install(TARGETS app
    LIBRARY DESTINATION ${velmora_private_dir}/data)
# The shipped configuration, not the build tree's copy, which scripts/run points at a local
# service; a member's own file in $XDG_CONFIG_HOME/velmora/ replaces it.
install(FILES ${PROJECT_SOURCE_DIR}/assets/.env.example
    DESTINATION ${velmora_private_dir}/data/app_assets
    RENAME .env)
install(FILES ${PROJECT_SOURCE_DIR}/assets/logo.png
    DESTINATION ${velmora_private_dir}/data/app_assets/assets)
get_filename_component(velmora_symbol_font_dir ${VELMORA_SYMBOL_FONT} DIRECTORY)
install(FILES ${VELMORA_DATA_DIR}/app_assets/${VELMORA_SYMBOL_FONT}
    DESTINATION ${velmora_private_dir}/data/app_assets/${velmora_symbol_font_dir})

# Relative links, so that the staged tree of a package points into itself once unpacked.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    foreach(program velmora velmora-session)
        message(STATUS \"Installing: \${bin}/\${program} -> ../${velmora_private_dir}/\${program}\")
        file(CREATE_LINK ../${velmora_private_dir}/\${program} \"\${bin}/\${program}\" SYMBOLIC)
    endforeach()
")

set(desktop_entry ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.desktop)
set(metainfo ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/velmora.desktop.in ${desktop_entry} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/velmora.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${desktop_entry} DESTINATION share/applications)
install(FILES ${metainfo} DESTINATION share/metainfo)

# The Windows icon's images, one per size, in the theme every desktop falls back to.
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps
        RENAME ${VELMORA_APP_ID}.png)
endforeach()

# The package's copyright file in Debian's machine-readable format: the app's own files, the
# nlohmann/json code compiled into its programs (header-only, so it ships inside them) and the
# symbol font made of Noto's glyphs. Qt,
# QtKeychain and QCoro are Debian's own packages that the package depends on.
include(${PROJECT_SOURCE_DIR}/cmake/licenses.cmake)
file(READ ${PROJECT_SOURCE_DIR}/packaging/licenses/components.json velmora_components_json)
velmora_components("${velmora_components_json}" linux velmora_linux_components)
set(velmora_used)
foreach(index ${velmora_linux_components})
    velmora_component("${velmora_components_json}" ${index} it)
    string(APPEND velmora_used " ${it_name} ${it_version} (${it_license}): ${it_source}\n")
endforeach()
velmora_debian_license_text(/usr/share/doc/nlohmann-json3-dev/copyright Expat velmora_expat)
velmora_debian_license_text(/usr/share/doc/fonts-noto-core/copyright OFL-1.1 velmora_ofl)
set(debian_copyright ${CMAKE_BINARY_DIR}/packaging/copyright)
file(WRITE ${debian_copyright} "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Velmora
Upstream-Contact: ${VELMORA_CONTACT}
Comment: The software Velmora uses, its licence and where its source is:
${velmora_used} .
 Qt, QtKeychain and QCoro come as Debian's own packages, each with its copyright file.

Files: *
Copyright: ${VELMORA_COPYRIGHT_YEAR} ${VELMORA_COMPANY}
License: LicenseRef-proprietary

Files: lib/velmora/*
Copyright: ${VELMORA_COPYRIGHT_YEAR} ${VELMORA_COMPANY}
 2013-2022 Niels Lohmann
License: LicenseRef-proprietary and Expat
Comment: nlohmann/json is compiled into the programs and libraries.

Files: lib/velmora/data/app_assets/fonts/*
Copyright: 2016-2018 Google LLC
 2017 Google Inc.
License: OFL-1.1
Comment: Glyphs of Noto Sans Symbols, Noto Sans Symbols 2 and Noto Sans Math (Debian's
 fonts-noto-core), merged into the font Velmora Symbols.

License: LicenseRef-proprietary
 All rights reserved.

${velmora_expat}
${velmora_ofl}")
install(FILES ${debian_copyright} DESTINATION share/doc/velmora)
