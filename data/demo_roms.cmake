# The demo ROM sets: make-demo-roms (tools/make-demo-roms) builds them from
# the engine's driver list and the song sources in data/songs/ into the
# program folder's roms/. Which sets exist, and which are broken on purpose,
# is decided by those data files, so the outputs are tracked by a stamp.
file(GLOB demo_song_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/songs/*.txt)
set(demo_rom_stamp ${CMAKE_CURRENT_BINARY_DIR}/demo_roms.stamp)
add_custom_command(OUTPUT ${demo_rom_stamp}
    COMMAND make-demo-roms ${CMAKE_CURRENT_SOURCE_DIR}/program/m1drivers.ini ${CMAKE_CURRENT_SOURCE_DIR}/songs
            ${VORNEL_PROGRAM_FOLDER}/roms
    COMMAND ${CMAKE_COMMAND} -E touch ${demo_rom_stamp}
    DEPENDS make-demo-roms ${CMAKE_CURRENT_SOURCE_DIR}/program/m1drivers.ini ${demo_song_sources}
    COMMENT "Generating the demo ROM sets"
    VERBATIM)
set(VORNEL_DEMO_ROM_OUTPUTS ${demo_rom_stamp})

# The engine's own demo content alone (driver list and ROM sets), for the
# engine tests and benchmark.
add_custom_target(vornel_demo_roms DEPENDS ${demo_rom_stamp} ${VORNEL_PROGRAM_FOLDER}/m1drivers.ini)
