# Compiles (without linking) the engine and framework sources with a cross compiler, each with the
# flags and definitions of the native build, to show that they hold no code for one processor only.
# Usage: cmake -DBUILD_DIR=<configured build> -DSOURCE_DIR=<checkout> -DCOMPILER=<c++ compiler> -P CheckArm64.cmake
# The build must have been configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON.

file(READ ${BUILD_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")

set(compiled 0)
set(failed "")
foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(NOT file MATCHES "^${SOURCE_DIR}/(framework|engine)/.*\\.cpp$")
        continue()
    endif()

    string(JSON command GET "${commands}" ${i} command)
    string(JSON directory GET "${commands}" ${i} directory)
    separate_arguments(words UNIX_COMMAND "${command}")

    # Everything after the native compiler (any launcher before it goes), without the output and
    # dependency-file options.
    set(arguments "")
    set(afterCompiler FALSE)
    set(skipNext FALSE)
    foreach(word IN LISTS words)
        if(NOT afterCompiler)
            if(word MATCHES "(^|/)(c\\+\\+|g\\+\\+)(-[0-9]+)?$")
                set(afterCompiler TRUE)
            endif()
        elseif(skipNext)
            set(skipNext FALSE)
        elseif(word STREQUAL "-o" OR word STREQUAL "-MT" OR word STREQUAL "-MF")
            set(skipNext TRUE)
        elseif(NOT word STREQUAL "-MD")
            list(APPEND arguments "${word}")
        endif()
    endforeach()

    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    execute_process(COMMAND ${COMPILER} ${arguments} -o /dev/null
                    WORKING_DIRECTORY ${directory}
                    RESULT_VARIABLE result
                    ERROR_VARIABLE errors)
    if(result EQUAL 0)
        math(EXPR compiled "${compiled} + 1")
        message(STATUS "compiled for arm64: ${name}")
    else()
        list(APPEND failed ${name})
        message("${errors}")
        message(STATUS "FAILED for arm64: ${name}")
    endif()
endforeach()

list(LENGTH failed numFailed)
if(numFailed GREATER 0 OR compiled EQUAL 0)
    message(FATAL_ERROR "${compiled} sources compiled for arm64, ${numFailed} failed: ${failed}")
endif()
message(STATUS "All ${compiled} engine and framework sources compile for arm64 with ${COMPILER}.")
