# compile_help(TARGET name QHP file QHCP file OUTPUT_DIR dir BASENAME name
#              DEPENDS files...)
#
# Compiles a help project (.qhp) into <dir>/<name>.qch and the collection
# (.qhcp, which registers "<name>.qch") into <dir>/<name>.qhc with
# qhelpgenerator, at build time, as the target `name`.
function(compile_help)
  cmake_parse_arguments(CH "" "TARGET;QHP;QHCP;OUTPUT_DIR;BASENAME" "DEPENDS" ${ARGN})
  if(TARGET Qt6::qhelpgenerator)
    set(generator $<TARGET_FILE:Qt6::qhelpgenerator>)
  else()
    find_program(ZEVA_QHELPGENERATOR qhelpgenerator HINTS /usr/lib/qt6/libexec /usr/lib/qt6/bin REQUIRED)
    set(generator ${ZEVA_QHELPGENERATOR})
  endif()
  set(qch ${CH_OUTPUT_DIR}/${CH_BASENAME}.qch)
  set(qhc ${CH_OUTPUT_DIR}/${CH_BASENAME}.qhc)
  # The collection registers the documentation by a path relative to itself:
  # it is compiled from a copy beside the .qch, so that the two stay together
  # wherever they are installed.
  set(qhcp ${CH_OUTPUT_DIR}/${CH_BASENAME}.qhcp)
  add_custom_command(
    OUTPUT ${qch} ${qhc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CH_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${qch} ${qhc}
    COMMAND ${generator} ${CH_QHP} -s -o ${qch}
    COMMAND ${CMAKE_COMMAND} -E copy ${CH_QHCP} ${qhcp}
    COMMAND ${generator} ${qhcp} -s -o ${qhc}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${qhcp}
    DEPENDS ${CH_QHP} ${CH_QHCP} ${CH_DEPENDS}
    COMMENT "Compiling the help ${CH_BASENAME}"
    VERBATIM)
  add_custom_target(${CH_TARGET} ALL DEPENDS ${qch} ${qhc})
endfunction()
