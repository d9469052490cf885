// The login's password in an address the client shows or prints: the value of every
// query field named pw is replaced by one fixed mask, whatever its length.
#pragma once

#include <string>

// The text that stands for a password.
constexpr char kPasswordMask[] = "********";

// address with the value of each query field whose name is pw (after percent-decoding)
// replaced by kPasswordMask; everything else, the fragment included, stays as it is.
std::string MaskPassword(const std::string& address);
