# Test driver: the files the build knows the generators write (LIST, one path
# a line, written at configure time from the data list) are the images,
# sounds and music the data folder DATA holds, no more and no fewer. A file
# missing from the build's list is never rebuilt after a change nor
# installed; one the generators do not write is rebuilt on every build.
# Called by the data_files_listed test with -DLIST and -DDATA.
file(STRINGS ${LIST} listed)
file(GLOB written ${DATA}/*.png ${DATA}/*.wav ${DATA}/*.mod)
set(faults 0)
foreach(file ${listed})
  list(FIND written ${file} at)
  if(at EQUAL -1)
    message("listed but not in ${DATA}: ${file}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
foreach(file ${written})
  list(FIND listed ${file} at)
  if(at EQUAL -1)
    message("in ${DATA} but not listed: ${file}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
list(LENGTH listed count)
if(NOT faults EQUAL 0)
  message(FATAL_ERROR "${faults} of the data folder's files and the build's list differ")
endif()
message("the build lists all ${count} generated files")
