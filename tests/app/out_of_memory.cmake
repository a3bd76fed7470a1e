# Runs both commands under an address-space limit on assets whose layout would not fit in it. Each
# must end with an "error" line and an exit status of its own (1, 2 or 3), not abort. The size
# checks at load now refuse such a file before reading it; the limit stays so that a check that
# stops working shows up here as an abort rather than as a machine out of memory.
string(RANDOM LENGTH 8 tag)
set(root /tmp/belt-oom-${tag})
file(COPY ${ASSETS}/ DESTINATION ${root}/assets)
# 2000 x 2000 belts: 8 MB of text, far more than the limit once read into cells.
string(REPEAT "B," 1999 row)
string(REPEAT "${row}B\n" 2000 layout)
file(WRITE ${root}/assets/layouts/map01_snake.txt "${layout}")

set(failures)
foreach(command "check-levels" "autoplay")
    set(extra)
    if(command STREQUAL "autoplay")
        set(extra --prefs ${root}/p.db --analytics ${root}/a.jsonl --levels 1)
    endif()
    execute_process(COMMAND prlimit --as=300000000 ${BINARY} ${command} --assets ${root}/assets
                            ${extra}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status MATCHES "^[123]$" OR NOT "${out}${err}" MATCHES "error" OR err MATCHES "terminate")
        list(APPEND failures "${command}: exit status ${status}\n${out}${err}")
    endif()
endforeach()
file(REMOVE_RECURSE ${root})
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
