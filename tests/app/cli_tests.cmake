# Command-line checks that need more than one command line: included by tests/CMakeLists.txt,
# after belt_cli_test is defined.

# A seed that is not a plain whole number of 0..2^64-1 is refused before anything runs.
set(cli_scratch ${CMAKE_CURRENT_BINARY_DIR}/cli-scratch)
foreach(seed -1 1e23 18446744073709551616 0x10)
    string(MAKE_C_IDENTIFIER "seed_${seed}" seed_test)
    belt_cli_test(${seed_test} 2 "--seed" autoplay --assets ${BELT_SOURCE_ASSETS_DIR}
        --prefs ${cli_scratch}/seed.db --analytics ${cli_scratch}/seed.jsonl --levels 1 --seed ${seed})
endforeach()
belt_cli_test(seed_largest 0 "played 1 " autoplay --assets ${BELT_SOURCE_ASSETS_DIR}
    --prefs ${cli_scratch}/seed.db --analytics ${cli_scratch}/seed.jsonl --levels 1
    --seed 18446744073709551615)

# A folder that cannot be listed is an unusable folder (2), for both commands.
add_test(NAME cli_unreadable_assets
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:belt-bistro>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/unreadable_assets.cmake)

# Running out of memory ends in an error line and an exit status, never in an abort. The
# sanitizers reserve far more address space than the limit allows, so only plain builds run it.
if(NOT BELT_SANITIZE)
    add_test(NAME cli_out_of_memory
        COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:belt-bistro>
                -DASSETS=${CMAKE_CURRENT_SOURCE_DIR}/data/play
                -P ${CMAKE_CURRENT_SOURCE_DIR}/app/out_of_memory.cmake)
endif()

# The crash test runs the real command in child processes.
target_compile_definitions(app_tests PRIVATE BELT_CLI_PATH="$<TARGET_FILE:belt-bistro>")
add_dependencies(app_tests belt-bistro)

# Every command refuses an empty path option instead of falling back to the player's files.
belt_cli_test(generate_levels_empty_assets 2 "--assets" generate-levels --dry-run --assets=)
belt_cli_test(notifications_empty_prefs 2 "--prefs" notifications --prefs=)
