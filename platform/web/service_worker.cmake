# Writes the page's service worker (sw.js) into DIR from TEMPLATE: the list
# of every file in DIR, and a digest of their contents for the cache's name.
#   cmake -DDIR=... -DTEMPLATE=... -DSKYWARD_VERSION=... -P service_worker.cmake
file(GLOB names RELATIVE ${DIR} ${DIR}/*)
list(SORT names)
set(FILES "'./'")
set(contents "")
foreach(name IN LISTS names)
  if(name STREQUAL "sw.js" OR IS_DIRECTORY ${DIR}/${name})
    continue()
  endif()
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND contents "${name} ${digest}\n")
  string(APPEND FILES ", './${name}'")
endforeach()
string(SHA256 DIGEST "${contents}")
string(SUBSTRING ${DIGEST} 0 16 DIGEST)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
