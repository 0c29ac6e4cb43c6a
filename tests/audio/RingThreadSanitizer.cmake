# The ring test once more under ThreadSanitizer, which cannot share a build with AddressSanitizer: its own
# small executable from the ring and its test, outside the project's sanitizer settings.
# Included from tests/CMakeLists.txt; runs with the "audio" label.
add_executable(test_audio_ring_tsan ${CMAKE_CURRENT_LIST_DIR}/AudioRingTest.cpp
    ${PROJECT_SOURCE_DIR}/app/audio/AudioRing.cpp)
orvanta_layer(test_audio_ring_tsan ALL)
target_compile_options(test_audio_ring_tsan PRIVATE -Wall -Wextra -Werror -fsanitize=thread -O1 -g)
target_link_options(test_audio_ring_tsan PRIVATE -fsanitize=thread)
target_link_libraries(test_audio_ring_tsan PRIVATE Qt6::Core GTest::gtest_main)
add_test(NAME AudioRingThreadSanitizer COMMAND test_audio_ring_tsan)
set_tests_properties(AudioRingThreadSanitizer PROPERTIES LABELS audio ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1"
    TIMEOUT 300)
