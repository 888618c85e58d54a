# Writes the build's commit into a header, touching it only when the commit changes (so a build
# without new commits recompiles nothing). Run at every build: cmake -DSAIDA=... -DFONTE=... -P
set(COMMIT "desconhecido")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${FONTE}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${FONTE}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE c OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND c)
    set(COMMIT "${c}")
    # Tracked files changed since that commit: the binary is not exactly that commit.
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${FONTE}" diff --quiet HEAD --
                    RESULT_VARIABLE sujo ERROR_QUIET)
    if(NOT sujo EQUAL 0)
      set(COMMIT "${COMMIT}-alterado")
    endif()
  endif()
endif()
set(texto "#pragma once\n#define QUILAR_COMMIT \"${COMMIT}\"\n")
if(EXISTS "${SAIDA}")
  file(READ "${SAIDA}" antigo)
endif()
if(NOT "${antigo}" STREQUAL "${texto}")
  file(WRITE "${SAIDA}" "${texto}")
endif()
