# playhouse_batch_sources(OUT NAME SOURCES...): the sources grouped into generated files of
# PLAYHOUSE_BATCH_SIZE sources each, every one including its sources in order. A library
# compiled from batches parses its shared headers (nlohmann/json above all) and instantiates
# their templates once per batch instead of once per file. A batch file is rewritten only
# when its list changes, so adding a source recompiles only the batches that moved.
set(PLAYHOUSE_BATCH_SIZE 8)

function(playhouse_batch_sources out name)
  set(batches "")
  set(lines "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    string(APPEND lines "#include \"${source}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL PLAYHOUSE_BATCH_SIZE)
      set(file "${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp")
      file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated: sources of ${name} compiled together.\n${lines}" @ONLY)
      list(APPEND batches "${file}")
      set(lines "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated: sources of ${name} compiled together.\n${lines}" @ONLY)
    list(APPEND batches "${file}")
  endif()
  set(${out} "${batches}" PARENT_SCOPE)
endfunction()
