# Compile settings shared by every target of ours.
add_library(orvanta_settings INTERFACE)
# Designated initializers may leave members to their defaults on purpose.
target_compile_options(orvanta_settings INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
target_compile_definitions(orvanta_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS)

if(ORVANTA_SANITIZE)
    target_compile_definitions(orvanta_settings INTERFACE _GLIBCXX_ASSERTIONS)
    target_compile_options(orvanta_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(orvanta_settings INTERFACE -fsanitize=address,undefined)
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildConfig.h.in ${PROJECT_BINARY_DIR}/generated/BuildConfig.h @ONLY)
target_include_directories(orvanta_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)
