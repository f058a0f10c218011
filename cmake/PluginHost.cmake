# A small plug-in host of the project's own, for the host tests and the peer comparison: it links
# JUCE's hosting code, not the project's library, and loads the built bundles as a host would.
# Their places reach it through the generated header PluginPaths.h, known only once the build is
# generated.
function(orvane_add_plugin_host target productName)
    juce_add_console_app(${target} PRODUCT_NAME "${productName}")

    target_compile_definitions(${target} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0)

    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/PluginPaths.h CONTENT
"#pragma once
#define ORVANE_VST3_BUNDLE \"$<GENEX_EVAL:$<TARGET_PROPERTY:OrvaneDynamicEQ_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>\"
#define ORVANE_LV2_BUNDLE \"$<GENEX_EVAL:$<TARGET_PROPERTY:OrvaneDynamicEQ_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>\"
#define ORVANE_LV2_URI \"${ORVANE_LV2_URI}\"
")
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>)

    target_link_libraries(${target} PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags
        PkgConfig::ORVANE_SYSTEM_LIBS)

    add_dependencies(${target} OrvaneDynamicEQ_VST3 OrvaneDynamicEQ_LV2)
endfunction()
