# Faults of JUCE 7.0.5's plug-in wrappers (module juce_audio_plugin_client) that later JUCE mended
# and that users of this plug-in meet, mended in the build. JUCE stays the installed one: at
# configure time a wrapper's source file is copied from the installed module into the build
# folder, each change is made in the copy, and the copy is compiled in place of the original for
# that format's target only. The repository holds the changes, never JUCE's files. A change whose
# text is not found exactly once stops the configure and says so: the installed JUCE is then not
# the one the change was written for, and compiling the original would bring the fault back.
#
#   orvane_mend_juce_plugin_client (FORMAT <VST3|LV2|...> FILE <path inside the module>
#                                   WHY <what the change mends> OLD <text> NEW <text>)
#
# Several changes to one file apply one after another. JUCE's sources end their lines in CR LF,
# which file(READ) takes as LF: the texts are written with plain line ends, and the copy has them.
# Call it after find_package (JUCE) and before the end of the top-level CMakeLists.txt.
#
# A JUCE 7.0.5 built otherwise than Debian's may differ in these files. Its user can still build,
# with the wrappers compiled as installed and their faults left in, by turning ORVANE_MEND_JUCE off;
# the configure then names those faults. Every change is tried before the configure stops, so that
# its message lists each text not found and every fault that building unchanged would leave.

option(ORVANE_MEND_JUCE "Mend faults of JUCE 7.0.5's plug-in wrappers (OFF: compile them as installed, faults and all)" ON)

set(ORVANE_MENDED_JUCE_DIR ${CMAKE_BINARY_DIR}/juce-mended)

function(orvane_mend_juce_plugin_client)
    # Read straight from the arguments: C++ text holds semicolons, which a list would split at.
    cmake_parse_arguments(PARSE_ARGV 0 MEND "" "FORMAT;FILE;WHY;OLD;NEW" "")
    foreach(required FORMAT FILE WHY OLD NEW)
        if(NOT DEFINED MEND_${required})
            message(FATAL_ERROR "orvane_mend_juce_plugin_client: ${required} is missing")
        endif()
    endforeach()

    # Several changes can mend one fault: it is named once.
    get_property(faults GLOBAL PROPERTY ORVANE_MEND_FAULTS)
    if(NOT "${MEND_FORMAT}: ${MEND_WHY}" IN_LIST faults)
        set_property(GLOBAL APPEND PROPERTY ORVANE_MEND_FAULTS "${MEND_FORMAT}: ${MEND_WHY}")
    endif()
    get_property(reporting GLOBAL PROPERTY ORVANE_MEND_REPORTING SET)
    if(NOT reporting)
        set_property(GLOBAL PROPERTY ORVANE_MEND_REPORTING TRUE)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _orvane_report_mends)
    endif()
    if(NOT ORVANE_MEND_JUCE)
        return()
    endif()

    set(wrapper juce_audio_plugin_client_${MEND_FORMAT})
    if(NOT TARGET ${wrapper})
        message(FATAL_ERROR "JUCE has no ${MEND_FORMAT} wrapper target (${wrapper}) to mend")
    endif()
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(installed ${modules}/juce_audio_plugin_client)
    set(copy ${ORVANE_MENDED_JUCE_DIR}/juce_audio_plugin_client)

    # The text so far: the installed file, or the copy as earlier changes of this configure left it.
    get_property(started GLOBAL PROPERTY ORVANE_MENDED_${MEND_FILE} SET)
    if(started)
        get_property(text GLOBAL PROPERTY ORVANE_MENDED_${MEND_FILE})
    else()
        if(NOT EXISTS ${installed}/${MEND_FILE})
            string(CONCAT failure "   ${installed}/${MEND_FILE}\n"
                "   does not exist. It was to mend, in ${MEND_FORMAT}:\n"
                "     ${MEND_WHY}\n \n")
            # The file's later changes find it missing too: it is named once.
            get_property(failures GLOBAL PROPERTY ORVANE_MEND_FAILURES)
            string(FIND "${failures}" "${failure}" named)
            if(named EQUAL -1)
                set_property(GLOBAL APPEND_STRING PROPERTY ORVANE_MEND_FAILURES "${failure}")
            endif()
            return()
        endif()
        file(READ ${installed}/${MEND_FILE} text)
        _orvane_compile_mended_file(${MEND_FORMAT} ${MEND_FILE} ${installed} ${copy})
    endif()

    # Occurrences counted by what removing them all takes off the length.
    string(LENGTH "${text}" length)
    string(LENGTH "${MEND_OLD}" oldLength)
    string(REPLACE "${MEND_OLD}" "" without "${text}")
    string(LENGTH "${without}" lengthWithout)
    math(EXPR found "(${length} - ${lengthWithout}) / ${oldLength}")
    if(NOT found EQUAL 1)
        # Indented, the text is shown line for line as it is looked for.
        string(REGEX REPLACE "\n$" "" shown "${MEND_OLD}")
        string(REPLACE "\n" "\n       " shown "${shown}")
        string(CONCAT failure "   ${installed}/${MEND_FILE}\n"
            "   has this text ${found} times, not once:\n"
            "       ${shown}\n"
            "   It was to mend, in ${MEND_FORMAT}:\n"
            "     ${MEND_WHY}\n \n")
        set_property(GLOBAL APPEND_STRING PROPERTY ORVANE_MEND_FAILURES "${failure}")
        return()
    endif()

    string(REPLACE "${MEND_OLD}" "${MEND_NEW}" text "${text}")
    set_property(GLOBAL PROPERTY ORVANE_MENDED_${MEND_FILE} "${text}")
    message(STATUS "JUCE ${MEND_FILE} mended for the ${MEND_FORMAT} target: ${MEND_WHY}")
endfunction()

# Once per file: the format's target compiles the copy in place of the original, and the copy is
# written when the configure ends, with every change made.
function(_orvane_compile_mended_file format file installed copy)
    set(wrapper juce_audio_plugin_client_${format})
    set(unit juce_audio_plugin_client_${format}.cpp)

    # The format's one compiled file includes the wrapper's sources by their relative paths: copied
    # beside the changed copies, it includes those instead. Once per format: a second file of the
    # same wrapper finds the copy compiled already.
    get_target_property(sources ${wrapper} INTERFACE_SOURCES)
    list(FIND sources ${installed}/${unit} at)
    if(NOT at EQUAL -1)
        configure_file(${installed}/${unit} ${copy}/${unit} COPYONLY)
        list(REMOVE_AT sources ${at})
        list(INSERT sources ${at} ${copy}/${unit})
        set_property(TARGET ${wrapper} PROPERTY INTERFACE_SOURCES ${sources})
    elseif(NOT ${copy}/${unit} IN_LIST sources)
        message(FATAL_ERROR "Cannot mend JUCE: the ${format} wrapper does not compile ${installed}/${unit}")
    endif()

    # Everything the copy includes by a relative path other than itself ("../utility/...", files
    # beside it) is still the installed file: GCC looks there after the copy's own folder.
    get_filename_component(folder ${file} DIRECTORY)
    target_compile_options(${wrapper} INTERFACE "SHELL:-iquote \"${installed}/${folder}\"")

    # A deferred call's arguments are read when it runs: this one's are written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
        CALL _orvane_write_mended_file [[${file}]] [[${copy}]])")
endfunction()

# Written through a staging file: an unchanged copy keeps its time stamp, so that a new configure
# does not rebuild the wrapper.
function(_orvane_write_mended_file file copy)
    get_property(text GLOBAL PROPERTY ORVANE_MENDED_${file})
    file(WRITE ${copy}/${file}.staged "${text}")
    configure_file(${copy}/${file}.staged ${copy}/${file} COPYONLY)
endfunction()

# When the configure ends, with every change seen: what building without them leaves, or why the
# configure cannot go on with them. Each line starts with a space, which keeps CMake from rewrapping it.
function(_orvane_report_mends)
    get_property(faults GLOBAL PROPERTY ORVANE_MEND_FAULTS)
    set(listed "")
    foreach(fault IN LISTS faults)
        string(APPEND listed "   - ${fault}\n")
    endforeach()

    if(NOT ORVANE_MEND_JUCE)
        message(WARNING " ORVANE_MEND_JUCE is OFF: JUCE's plug-in wrappers are compiled as installed,\n"
            " and these faults are left in the plug-in:\n${listed}")
        return()
    endif()

    get_property(failures GLOBAL PROPERTY ORVANE_MEND_FAILURES)
    if(failures)
        if(DEFINED JUCE_VERSION)
            set(found "JUCE ${JUCE_VERSION} (${JUCE_DIR})")
        else()
            set(found "a JUCE of unknown version (${JUCE_DIR})")
        endif()
        message(FATAL_ERROR " Cannot mend JUCE's plug-in wrappers: the changes do not fit the installed files.\n \n"
            "${failures}"
            " The changes are written for JUCE 7.0.5 as Debian's juce-modules-source package installs it.\n"
            " This configure found ${found}.\n \n"
            " To build with the wrappers as installed, configure with -DORVANE_MEND_JUCE=OFF.\n"
            " The plug-in then keeps these faults:\n${listed}")
    endif()
endfunction()
