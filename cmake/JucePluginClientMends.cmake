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
# which file(READ) takes as LF: the texts are written with plain line ends, and the copy has them. Call it after find_package (JUCE) and
# before the end of the top-level CMakeLists.txt.

set(ORVANE_MENDED_JUCE_DIR ${CMAKE_BINARY_DIR}/juce-mended)

function(orvane_mend_juce_plugin_client)
    # Read straight from the arguments: C++ text holds semicolons, which a list would split at.
    cmake_parse_arguments(PARSE_ARGV 0 MEND "" "FORMAT;FILE;WHY;OLD;NEW" "")
    foreach(required FORMAT FILE WHY OLD NEW)
        if(NOT DEFINED MEND_${required})
            message(FATAL_ERROR "orvane_mend_juce_plugin_client: ${required} is missing")
        endif()
    endforeach()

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
            message(FATAL_ERROR "Cannot mend JUCE: ${installed}/${MEND_FILE} does not exist (${MEND_WHY})")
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
        message(FATAL_ERROR "Cannot mend JUCE's ${MEND_FILE} (${installed}/${MEND_FILE}): the text to "
            "change is there ${found} times, not once, so this JUCE is not the 7.0.5 the change was "
            "written for. The change: ${MEND_WHY}. The text looked for:\n${MEND_OLD}\n"
            "See cmake/JucePluginClientMends.cmake and the change's call in CMakeLists.txt.")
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
