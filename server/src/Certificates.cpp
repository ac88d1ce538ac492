/*
 * Makes and keeps a small local certificate set, so that the server can speak TLS without an
 * outside authority. EnsureLocalCertificates first looks whether the set in the folder can be
 * reused. If not, it makes two fresh keys, signs a new authority certificate with its own key, has
 * that authority sign the server's certificate, and writes the files. OpenSSL objects are held in
 * unique_ptr aliases, and a null one means that a step failed. A renewal replaces the authority
 * too, so clients need the new ca.pem afterwards.
 */
#include "Certificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

constexpr long DAY = 24 * 60 * 60;

Key MakeKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free); }

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    // The context tells OpenSSL whose keys to read: "hash" digests the subject's public key and
    // "keyid" copies the issuer's key identifier. So the subject's key must be set before this
    // call, and an authority must have its own identifier before it signs others.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

/// A certificate for `key` named `commonName`, signed by `issuerKey` (issuer null: self-signed).
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days,
                     bool authority) {
    Cert cert(X509_new(), &X509_free);
    if (!cert) return cert;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // DER integers are signed and the first byte here is the highest: 0xF3 would read as negative,
    // and with its top bit cleared it becomes 0x73.
    serial[0] &= 0x7F;  // a positive serial number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    // The value 2 stands for X.509 version 3, which extensions need. Starting the validity a day
    // early lets machines whose clock is a little behind accept the certificate.
    const bool ok =
        X509_set_version(cert.get(), 2) == 1 && number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) &&
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -DAY) && X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * DAY) &&
        X509_set_pubkey(cert.get(), key) == 1;
    BN_free(number);
    if (!ok) return Cert(nullptr, &X509_free);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Polygem"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool extended = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (authority) {
        // `pathlen:0` lets this authority sign end certificates but no further authorities below
        // it.
        extended = extended && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                   AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        extended = extended && AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid") &&
                   AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                   AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
                   AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
                   AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
    }
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would invalidate it.
    if (!extended || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) return Cert(nullptr, &X509_free);
    return cert;
}

/// PEM text made by `write` into a memory buffer.
template <typename Write>
std::string Pem(Write write) {
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || !write(bio.get())) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The BIO owns `data`, so the text is copied before the BIO is freed.
    return std::string(data, static_cast<size_t>(size));
}

/// Writes the file whole or not at all (temporary file, sync, rename), with `mode`.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The mode given to open is cut by the umask and ignored for a leftover .tmp file, so fchmod
    // sets it exactly. A short write counts as a failure.
    bool ok = ::fchmod(fd, mode) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // `close` stands first so that it runs even after a failed step.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

/// True when the certificate file holds a certificate valid for at least 30 more days.
bool StillValid(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    Cert cert(PEM_read_X509(file, nullptr, nullptr, nullptr), &X509_free);
    std::fclose(file);
    if (!cert) return false;
    time_t soon = std::time(nullptr) + 30 * DAY;
    // X509_cmp_time gives 0 for a time it cannot read, so such a certificate counts as expiring.
    return X509_cmp_time(X509_get0_notAfter(cert.get()), &soon) > 0;
}

}  // namespace

std::optional<CertificateFiles> EnsureLocalCertificates(const std::string& folder, std::string& error) {
    CertificateFiles files{folder + "/server.pem", folder + "/server-key.pem", folder + "/ca.pem", false};
    std::error_code ignored;
    if (std::filesystem::exists(files.ca, ignored) && std::filesystem::exists(files.key, ignored) && StillValid(files.cert)) {
        return files;
    }
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);

    Key caKey = MakeKey();
    Key serverKey = MakeKey();
    if (!caKey || !serverKey) {
        error = "cannot make an EC key";
        return std::nullopt;
    }
    Cert ca = MakeCertificate(caKey.get(), "Polygem local scores CA", nullptr, caKey.get(), 3650, true);
    // Stays null when `ca` failed, so the one check below covers both certificates.
    Cert server = ca ? MakeCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), 825, false) : Cert(nullptr, &X509_free);
    if (!server) {
        error = "cannot make the certificates";
        return std::nullopt;
    }
    const std::string caPem = Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()) == 1; });
    const std::string serverPem = Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()) == 1; });
    const std::string keyPem = Pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    // The key first and the server certificate last: a half-made set is made again next start.
    if (keyPem.empty() || !WriteFile(files.key, keyPem, 0600) || !WriteFile(files.ca, caPem, 0644) ||
        !WriteFile(files.cert, serverPem, 0644)) {
        error = "cannot write the certificates into " + folder;
        return std::nullopt;
    }
    files.created = true;
    return files;
}
