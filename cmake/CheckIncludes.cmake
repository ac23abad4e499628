# Fails when a source of ours includes a header by a path with ".." in it: every include names
# the header from the source root ("play/PuzzlePiece.h"), so the layers decide what it reaches.
# Run by the build (target include_check) with -DROOT=<source root> -DSTAMP=<file to touch>.
set(bad "")
foreach(dir platform catalogue deployment look play generation table shell pictures grownups guide stickers ads crosspromo automation app)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.h")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
    foreach(line ${lines})
      file(RELATIVE_PATH rel "${ROOT}" "${f}")
      list(APPEND bad "${rel}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes with \"..\" (name the header from the source root instead):\n  ${text}")
endif()
file(TOUCH "${STAMP}")
