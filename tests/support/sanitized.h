#pragma once
// Whether the tests run under the sanitizers (the debug build of `make test-asan`), where the
// solver is some twenty times slower; tests that play or solve the whole catalogue take a
// smaller part of it there and leave the whole to the release build.
namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace testing_support
