#pragma once

#include <string>
#include <string_view>

// The credential of the servers the tests start, and the header naming it.
inline constexpr char TestSecret[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
inline const std::string TestAuthorization = std::string("Authorization: Bearer ") + TestSecret;

