# SPDX-License-Identifier: GPL-3.0-or-later
#
# zeva_deb_version(SOURCE_DIR <dir> BASE <version> VERSION <var> ENTRY <var> [STAMP <var>])
#
# The Debian package's version for a build of the sources in SOURCE_DIR: the
# project's own version BASE, then the time (UTC) and the short hash of the
# commit built, "2.0+git20261212.224600.aa43ae3", so that the package of a
# later commit upgrades that of an earlier one, and every build of another
# commit is a version of its own. ENTRY gets the changelog entry of that build
# (to go in front of packaging/debian/changelog), with a trailing blank line;
# STAMP the files that change with every new commit (to reconfigure on). Where
# the sources are no git checkout (or git cannot read them), VERSION is BASE
# and ENTRY and STAMP are empty.
function(zeva_deb_version)
  cmake_parse_arguments(DV "" "SOURCE_DIR;BASE;VERSION;ENTRY;STAMP" "" ${ARGN})
  set(version ${DV_BASE})
  set(entry "")
  set(stamp "")
  find_program(ZEVA_GIT git)
  if(ZEVA_GIT)
    set(git ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C ${ZEVA_GIT} -C ${DV_SOURCE_DIR})
    execute_process(COMMAND ${git} log -1 --format=%cd --date=format-local:%Y%m%d.%H%M%S
                    OUTPUT_VARIABLE when RESULT_VARIABLE rc1 ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} log -1 "--format=%cd" "--date=format-local:%a, %d %b %Y %H:%M:%S +0000"
                    OUTPUT_VARIABLE date RESULT_VARIABLE rc2 ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} rev-parse --short=7 HEAD
                    OUTPUT_VARIABLE hash RESULT_VARIABLE rc3 ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE gitdir RESULT_VARIABLE rc4 ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} rev-parse --path-format=absolute --git-common-dir
                    OUTPUT_VARIABLE commondir ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} rev-parse --symbolic-full-name HEAD
                    OUTPUT_VARIABLE ref ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc1 EQUAL 0 AND rc2 EQUAL 0 AND rc3 EQUAL 0 AND when MATCHES "^[0-9]+\\.[0-9]+$"
       AND hash MATCHES "^[0-9a-f]+$")
      set(version "${DV_BASE}+git${when}.${hash}")
      set(entry "zeva (${version}-1) unstable; urgency=medium\n\n  * Build of commit ${hash}.\n\n -- Zeva maintainers <maintainers@users.noreply.c-seed-a015ad50.example>  ${date}\n\n")
      # HEAD (a checkout), its reflog and the branch's ref (a commit), where
      # they are files.
      if(rc4 EQUAL 0)
        foreach(file "${gitdir}/HEAD" "${gitdir}/logs/HEAD" "${commondir}/${ref}" "${commondir}/packed-refs")
          if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
            list(APPEND stamp "${file}")
          endif()
        endforeach()
      endif()
    endif()
  endif()
  set(${DV_VERSION} ${version} PARENT_SCOPE)
  set(${DV_ENTRY} "${entry}" PARENT_SCOPE)
  if(DV_STAMP)
    set(${DV_STAMP} "${stamp}" PARENT_SCOPE)
  endif()
endfunction()

# As a script (cmake -D SOURCE_DIR=... -D BASE=... -P DebVersion.cmake): prints
# the version, for the package's test.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zeva_deb_version(SOURCE_DIR ${SOURCE_DIR} BASE ${BASE} VERSION v ENTRY e)
  message(NOTICE "${v}")
endif()
