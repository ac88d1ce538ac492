#pragma once
#include <optional>
#include <string>

/// The certificate files the server presents.
struct CertificateFiles {
    std::string cert;
    std::string key;
    /// The authority that signed `cert`; the game trusts it through its CA setting.
    std::string ca;
    /// True when this call made them.
    bool created = false;
};

/// Makes a local certificate authority and a server certificate for 127.0.0.1, ::1 and
/// localhost in `folder` (ca.pem, server.pem, server-key.pem; the key readable by the owner
/// only), unless a server certificate there is still valid for 30 days. The authority's private
/// key is thrown away once it has signed, so nothing else can ever be signed with it.
/// Returns nullopt and sets `error` on failure.
std::optional<CertificateFiles> EnsureLocalCertificates(const std::string& folder, std::string& error);
