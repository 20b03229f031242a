# The Japanese catalogue: compiled from the .ts at build time (the build fails while an entry is
# unfinished) and built in as :/Orvane_ja_JP.qm through a generated resource file.
set(ORVANE_TS ${CMAKE_SOURCE_DIR}/resources/Orvane_ja_JP.ts)
set(ORVANE_QM ${CMAKE_BINARY_DIR}/Orvane_ja_JP.qm)
set(ORVANE_TRANSLATION_QRC ${CMAKE_BINARY_DIR}/orvane_translation.qrc)

add_custom_command(OUTPUT ${ORVANE_QM}
    COMMAND ${CMAKE_COMMAND} -DTS=${ORVANE_TS} -DQM=${ORVANE_QM} -DLRELEASE=$<TARGET_FILE:Qt5::lrelease>
            -P ${CMAKE_SOURCE_DIR}/resources/CompileTranslation.cmake
    DEPENDS ${ORVANE_TS} ${CMAKE_SOURCE_DIR}/resources/CompileTranslation.cmake
    COMMENT "Compiling the Japanese translation"
    VERBATIM)
add_custom_target(orvane_translation DEPENDS ${ORVANE_QM})

file(WRITE ${ORVANE_TRANSLATION_QRC}.in
    "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"Orvane_ja_JP.qm\">${ORVANE_QM}</file>\n  </qresource>\n</RCC>\n")
configure_file(${ORVANE_TRANSLATION_QRC}.in ${ORVANE_TRANSLATION_QRC} COPYONLY)
