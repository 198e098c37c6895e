# Each target's sources compiled in batches, each batch as one unit: the
# headers and templates they share are parsed and instantiated once a batch.
option(FRAMEWISE_UNITY "Compile each target's sources in batches of one unit each" ON)
if(FRAMEWISE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A batch includes its files, and GCC takes an included file for a header
  # whose types must not use the file's own (anonymous) names.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# framewise_compile_alone(source...): files whose own names clash with a
# neighbour's in a batch, compiled on their own.
function(framewise_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
