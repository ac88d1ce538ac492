#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

/// Certificates and helper processes for tests that talk HTTPS to a server on 127.0.0.1. The
/// certificates are P-256 keys made with the openssl command line, valid for two days.
namespace TestCertificates {
/// Makes a certificate authority, `folder`/ca.pem and ca.key. False when openssl failed.
bool MakeCa(const std::string& folder);
/// Makes `folder`/NAME.pem and NAME.key for the subject alternative names `san` (such as
/// "IP:127.0.0.1,DNS:localhost"), signed by the authority made by MakeCa in the same folder.
bool MakeSigned(const std::string& folder, const std::string& name, const std::string& san);
/// Makes `folder`/NAME.pem and NAME.key, a certificate that signs itself.
bool MakeSelfSigned(const std::string& folder, const std::string& name, const std::string& san);
/// Starts `args` (the program is looked up on PATH) with its standard output on a pipe and
/// reads what it prints into `text` until that holds `marker` followed by a line break, the
/// output ends or 10 s have passed. The pid, or 0 when it did not start.
pid_t SpawnAndReadUntil(std::vector<std::string> args, const std::string& marker, std::string& text);
/// SpawnAndReadUntil for the first line.
inline pid_t SpawnAndReadLine(std::vector<std::string> args, std::string& line) {
    return SpawnAndReadUntil(std::move(args), "", line);
}
}  // namespace TestCertificates
