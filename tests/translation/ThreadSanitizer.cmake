# The translator and session tests once more under ThreadSanitizer, which cannot share a build with
# AddressSanitizer: their own executable, compiled from the sources they need, outside the project's
# sanitizer settings. Qt itself is not instrumented: our hand-offs between threads go through WorkQueue,
# which the sanitizer can see, and the suppressions only ignore the calls Qt and GLib make themselves.
# Included from tests/CMakeLists.txt; runs with the "translation" label.
set(tsan_folders ${PROJECT_SOURCE_DIR}/app/support ${PROJECT_SOURCE_DIR}/app/translation
    ${PROJECT_SOURCE_DIR}/tools/devserver ${PROJECT_SOURCE_DIR}/server/http ${PROJECT_SOURCE_DIR}/server/api
    ${PROJECT_SOURCE_DIR}/common ${PROJECT_SOURCE_DIR}/backend
    ${PROJECT_SOURCE_DIR}/tools/devserver/engine ${PROJECT_SOURCE_DIR}/common/speech
    ${PROJECT_SOURCE_DIR}/tests/common)
set(tsan_sources)
foreach(folder ${tsan_folders})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND tsan_sources ${found})
endforeach()
# The services behind the minter and the usage reporter are not needed: the tests bring their own.
# No keyring for these tests: its set-up through libdbus and Qt's D-Bus module, neither instrumented, would
# be reported as races.
list(FILTER tsan_sources EXCLUDE REGEX
    "/(main|ApiSessionMinter|OutboxUsageReporter|KeyringEnvironment|PrivateKeyring)\\.(cpp|h)$")
# The one service the sessions use themselves: the sentence a network failure shows.
list(APPEND tsan_sources ${PROJECT_SOURCE_DIR}/app/services/NetworkProblem.cpp
    ${PROJECT_SOURCE_DIR}/app/services/NetworkProblem.h)
set(tsan_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND tsan_sources ${tsan_dir}/TranslatorHarness.cpp ${tsan_dir}/TranslatorHarness.h
    ${tsan_dir}/EngineEndpoint.cpp ${tsan_dir}/EngineEndpoint.h ${tsan_dir}/RawEnginePeer.cpp
    ${tsan_dir}/RawEnginePeer.h ${tsan_dir}/TranslatorLanesTest.cpp ${tsan_dir}/TranslatorTurnsTest.cpp
    ${tsan_dir}/TranslationSessionTest.cpp ${tsan_dir}/TranslatorEngineTest.cpp)
add_executable(test_translation_tsan ${tsan_sources})
orvanta_add_texts(test_translation_tsan)
orvanta_layer(test_translation_tsan ALL)
target_include_directories(test_translation_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${tsan_dir}
    ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(test_translation_tsan PRIVATE ORVANTA_TEST_WITHOUT_KEYRING QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS ORVANTA_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_compile_options(test_translation_tsan PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers
    -fsanitize=thread -O1 -g)
target_link_options(test_translation_tsan PRIVATE -fsanitize=thread)
target_link_libraries(test_translation_tsan PRIVATE Qt6::Core Qt6::DBus Qt6::Network Qt6::WebSockets
    QCoro6::Core PkgConfig::ESPEAK PkgConfig::MICROHTTPD PkgConfig::GNUTLS GTest::gtest GTest::gmock)
add_test(NAME TranslationThreadSanitizer COMMAND test_translation_tsan)
set_tests_properties(TranslationThreadSanitizer PROPERTIES LABELS translation TIMEOUT 600 ENVIRONMENT
    "TSAN_OPTIONS=halt_on_error=1:suppressions=${tsan_dir}/tsan.supp")
