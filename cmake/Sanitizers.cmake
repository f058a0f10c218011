# A sanitizer applies to everything in the build, JUCE included, so that every object agrees on the
# instrumented runtime.
if(ORVANE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Release-level builds compile every jassert out. This run keeps them, ours and JUCE's, and has a
    # failed one logged, where the tests' logger turns it into a failure of the test that hit it.
    add_compile_definitions(JUCE_FORCE_DEBUG=1 JUCE_LOG_ASSERTIONS=1)
elseif(ORVANE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ORVANE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ORVANE_SANITIZER must be empty, address or thread")
endif()
