// Build tool: writes the header that holds the info-page address in enciphered form, made with the
// program's own cipher so the stored text and the decipherer can never disagree.
//
//   make_info_address_header SETTINGS OUTPUT
//
// SETTINGS holds the address on its first line and the key on its second. A file rather than arguments, so
// an address keeps every character (";", "$", quotes) that a build command line would mangle.
#include "online/InfoAddressCipher.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool IsValidKey(std::string_view key) {
    if (key.size() != 12 || key.substr(0, 2) != "qq")
        return false;
    for (char c : key.substr(2))
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SETTINGS OUTPUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[2];
    std::ifstream settings(argv[1], std::ios::binary);
    std::string address;
    std::string key;
    std::string rest;
    if (!std::getline(settings, address) || !std::getline(settings, key) || std::getline(settings, rest)) {
        std::fprintf(stderr, "%s: %s must hold the address and the key on two lines\n", argv[0], argv[1]);
        return 1;
    }
    if (!IsValidKey(key)) {
        std::fprintf(stderr, "%s: the key must be \"qq\" followed by ten digits, not \"%s\"\n", argv[0],
                     key.c_str());
        return 1;
    }
    const std::string cipher = EncodeInfoAddress(address, key);
    if (DecodeInfoAddress(cipher, key) != address) {
        std::fprintf(stderr, "%s: the address does not survive the round trip\n", argv[0]);
        return 1;
    }

    // Written beside the target and renamed over it, so a failed run never leaves a partial header.
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "#pragma once\n"
               "// Generated at build time from the configured info-page address and key; do not edit.\n"
               "inline constexpr char InfoAddressCipher[] = \""
            << cipher << "\";\n"
            << "inline constexpr char InfoAddressKey[] = \"" << key << "\";\n";
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], temporary.c_str());
            std::filesystem::remove(temporary, error);
            return 1;
        }
    }
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], output.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
