# stb's headers reach the build as a folder of symlinks to Debian's, all but stb_image.h: that one
# is copied with the bounds its JPEG decoder lacks on hostile input. Debian's 2.27 lets a scan
# that runs out of bits before its blocks end drive the bit count negative (a shift by 32 and
# more on the next read; a progressive file reaches it past every check ImageCodec can make
# without decoding), and lets a DC prediction grow until the sum and the dequantising product
# overflow. Each read now stops at the end of the bits, and a DC coefficient that cannot be valid
# (beyond 16 bits) refuses the file. A valid file decodes exactly as before. A later stb with guards of
# its own gets these as well, harmlessly.
set(stb_source /usr/include/stb)
set(stb_folder "${JIGSAW_THIRD_PARTY_INCLUDE}/stb")
if(NOT EXISTS "${stb_source}/stb_image.h")
  message(FATAL_ERROR "${stb_source} is missing: run tools/setup.sh to install the build dependencies")
endif()
if(IS_SYMLINK "${stb_folder}")
  file(REMOVE "${stb_folder}")  # the link an older configure made (removes the link, not Debian's folder)
endif()
file(MAKE_DIRECTORY "${stb_folder}")
file(GLOB stb_headers RELATIVE "${stb_source}" "${stb_source}/*.h")
foreach(header IN LISTS stb_headers)
  if(NOT header STREQUAL "stb_image.h" AND NOT EXISTS "${stb_folder}/${header}")
    file(CREATE_LINK "${stb_source}/${header}" "${stb_folder}/${header}" SYMBOLIC)
  endif()
endforeach()

file(READ "${stb_source}/stb_image.h" stb_image)
set(stb_bad "return stbi__err(\"bad huffman code\", \"Corrupt JPEG\");")
# The fast AC paths (baseline and progressive) take a code's length without asking whether the
# buffer holds that many bits.
string(REGEX REPLACE "(s = r & 15; // combined length\n)( +)(j->code_buffer <<= s;)"
       "\\1\\2if (s > j->code_bits) ${stb_bad}\n\\2\\3" stb_image "${stb_image}")
# Reads of raw bits past the end of the scan give zeros instead of a negative bit count.
string(REPLACE "if (j->code_bits < n) stbi__grow_buffer_unsafe(j);\n"
       "if (j->code_bits < n) stbi__grow_buffer_unsafe(j);\n   if (j->code_bits < n) return 0;\n" stb_image "${stb_image}")
string(REPLACE "if (j->code_bits < 1) stbi__grow_buffer_unsafe(j);\n"
       "if (j->code_bits < 1) stbi__grow_buffer_unsafe(j);\n   if (j->code_bits < 1) return 0;\n" stb_image "${stb_image}")
# A DC coefficient is 11 bits in a valid 8-bit file; a prediction grown beyond 16 bits is refused
# before it is multiplied (and so before the sum of the next can overflow).
string(REGEX REPLACE "( +)(dc = j->img_comp\\[b\\]\\.dc_pred \\+ diff;\n)"
       "\\1\\2\\1if (dc < -32768 || dc > 32767) return stbi__err(\"bad DC coefficient\", \"Corrupt JPEG\");\n"
       stb_image "${stb_image}")
file(WRITE "${stb_folder}/stb_image.h.new" "${stb_image}")
file(COPY_FILE "${stb_folder}/stb_image.h.new" "${stb_folder}/stb_image.h" ONLY_IF_DIFFERENT)
file(REMOVE "${stb_folder}/stb_image.h.new")
