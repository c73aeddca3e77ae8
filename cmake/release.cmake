# Reads the version and the release day from the newest entry of
# debian/changelog:
#   skyward (1.0.0) unstable; urgency=medium
#   ...
#    -- Name <address>  Sat, 12 Dec 2026 12:00:00 +0000
# and sets SKYWARD_VERSION (1.0.0) and SKYWARD_RELEASE_DATE (2026-12-12).
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog changelog_lines LIMIT_COUNT 40)
set(SKYWARD_VERSION "")
set(SKYWARD_RELEASE_DATE "")
foreach(line IN LISTS changelog_lines)
  if(NOT SKYWARD_VERSION AND line MATCHES "^skyward \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
    set(SKYWARD_VERSION ${CMAKE_MATCH_1})
  elseif(SKYWARD_VERSION AND line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month EQUAL -1)
      break()
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
      set(month 0${month})
    endif()
    if(day LESS 10)
      set(day 0${day})
    endif()
    set(SKYWARD_RELEASE_DATE ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT SKYWARD_VERSION OR NOT SKYWARD_RELEASE_DATE)
  message(FATAL_ERROR "debian/changelog: no version and date in its newest entry")
endif()
# The build reads the file again when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog)
