# Runs both commands on an assets folder that cannot be listed; each must exit with 2 naming it.
# The superuser reads every folder, so as root the commands run as the user nobody.
string(RANDOM LENGTH 8 tag)
set(root /tmp/belt-unreadable-${tag})
file(MAKE_DIRECTORY ${root}/assets ${root}/out)
file(COPY ${BINARY} DESTINATION ${root}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
get_filename_component(name ${BINARY} NAME)
file(CHMOD ${root} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${root}/out DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
file(CHMOD ${root}/assets DIRECTORY_PERMISSIONS OWNER_WRITE)

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_user)
if(uid STREQUAL "0")
    set(as_user setpriv --reuid=65534 --regid=65534 --clear-groups)
endif()

set(failures)
foreach(command "check-levels" "autoplay")
    set(extra)
    if(command STREQUAL "autoplay")
        set(extra --prefs ${root}/out/p.db --analytics ${root}/out/a.jsonl --levels 1)
    endif()
    execute_process(COMMAND ${as_user} ${root}/${name} ${command} --assets ${root}/assets ${extra}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 2 OR NOT err MATCHES "assets folder ${root}/assets cannot be read")
        list(APPEND failures "${command}: exit status ${status}, expected 2\n${out}${err}")
    endif()
endforeach()
file(CHMOD ${root}/assets DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(REMOVE_RECURSE ${root})
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
