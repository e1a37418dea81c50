# The released versions, read from the headings of CHANGELOG.md
# ("## [0.1] - 2026-12-22"), newest first. The newest must be the project's
# version, so that the program, the package, the manual page and the AppStream
# metadata all name the version the changelog describes. Sets
#   STRANDEL_RELEASES       "VERSION DATE" for each version, newest first
#   STRANDEL_RELEASE_DATE   the date of the project's version (YYYY-MM-DD)
#   STRANDEL_RELEASE_EPOCH  that date as seconds since 1970 (for SOURCE_DATE_EPOCH)
set(strandel_changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${strandel_changelog})
file(READ ${strandel_changelog} strandel_changelog_text)
string(REGEX MATCHALL "\n## \\[[0-9][0-9.]*\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"
       strandel_headings "\n${strandel_changelog_text}")
set(STRANDEL_RELEASES)
foreach(heading ${strandel_headings})
  string(REGEX REPLACE "^\n## \\[([0-9.]+)\\] - (.*)$" "\\1 \\2" release "${heading}")
  list(APPEND STRANDEL_RELEASES "${release}")
endforeach()
list(LENGTH STRANDEL_RELEASES strandel_release_count)
if(strandel_release_count EQUAL 0)
  message(FATAL_ERROR "CHANGELOG.md has no version heading such as \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
endif()
list(GET STRANDEL_RELEASES 0 strandel_newest)
if(NOT strandel_newest MATCHES "^${PROJECT_VERSION} ")
  message(FATAL_ERROR "The newest version in CHANGELOG.md (${strandel_newest}) is not the project's "
                      "version ${PROJECT_VERSION}: add its section \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
endif()
string(REGEX REPLACE "^[^ ]+ " "" STRANDEL_RELEASE_DATE "${strandel_newest}")

# The release time, not the clock's, for what the build stamps with a date.
execute_process(COMMAND date -u -d "${STRANDEL_RELEASE_DATE}" +%s OUTPUT_VARIABLE STRANDEL_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
