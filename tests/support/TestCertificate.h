#pragma once
#include <cstdlib>
#include <string>

// A self-signed certificate for 127.0.0.1 and its key, made by openssl (scripts/setup.sh installs it).
// False when openssl is missing or failed: the caller fails rather than skips, so the guards of https
// transfers cannot go unchecked.
inline bool MakeTestCertificate(const std::string& certFile, const std::string& keyFile) {
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                             keyFile + "' -out '" + certFile + "' >/dev/null 2>&1";
    return std::system(make.c_str()) == 0;
}

inline constexpr const char* kNoCertificate =
    "openssl made no test certificate (scripts/setup.sh installs it)";
