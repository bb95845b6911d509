// The system's libcrypto as an independent check of the program's own AES and as the sealing of the test peers.
#pragma once

#include <openssl/evp.h>

#include <QByteArray>

namespace ntrip_test {

inline const EVP_CIPHER* aesCipher(int keyBytes, const char* mode) {
  const QByteArray name = "AES-" + QByteArray::number(keyBytes * 8) + "-" + mode;
  return EVP_get_cipherbyname(name.constData());
}

// Runs `mode` ("ECB", "CBC", "CFB", "OFB") over the data; padding is PKCS#7 when `padded`, none otherwise.
inline QByteArray evpRun(bool encrypt, const char* mode, const QByteArray& data, const QByteArray& key,
                         const QByteArray& iv, bool padded) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  QByteArray out(data.size() + 32, '\0');
  int written = 0;
  int last = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.isEmpty() ? nullptr : iv.constData());
  bool ok = EVP_CipherInit_ex(context, aesCipher(key.size(), mode), nullptr, k, v, encrypt ? 1 : 0) == 1;
  EVP_CIPHER_CTX_set_padding(context, padded ? 1 : 0);
  ok = ok && EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                              reinterpret_cast<const unsigned char*>(data.constData()), data.size()) == 1;
  ok = ok && EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
  EVP_CIPHER_CTX_free(context);
  return ok ? out.left(written + last) : QByteArray();
}

// AES-128-CBC with PKCS#7, as the correction service seals.
inline QByteArray sealCbc(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
  return evpRun(true, "CBC", plain, key, iv, true);
}
inline QByteArray openCbc(const QByteArray& sealed, const QByteArray& key, const QByteArray& iv) {
  return evpRun(false, "CBC", sealed, key, iv, true);
}

}  // namespace ntrip_test
